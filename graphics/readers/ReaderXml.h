#pragma once
// Shared pieces of the content readers: opening a content file as XML and
// reading numbers the way the files are written ("C" locale, %d and %lf
// style: leading blanks, a sign, then digits; trailing text is ignored).

#include <optional>
#include <string>

#include <tinyxml2.h>

namespace readers {

// Loads a content path ("Assets\\x.xml") into doc. A missing file logs
// "!!! File could not open: <path>" and a malformed one
// "!!! File has bad format: <path>" on "MAIN" unless quiet.
bool LoadContentXml(const char* path, tinyxml2::XMLDocument& doc, bool quiet = false);

// A real number that fits a float (no NaN, no infinity); nullopt otherwise.
std::optional<float> ParseReal(const char* text);
// A decimal int32; nullopt for text that is no number or out of range.
std::optional<int> ParseInt(const char* text);

// The attribute's value as a number; nullopt when missing or not a number.
std::optional<float> RealAttribute(const tinyxml2::XMLElement* element, const char* name);
std::optional<int> IntAttribute(const tinyxml2::XMLElement* element, const char* name);
// The attribute's text; nullopt when missing.
std::optional<std::string> TextAttribute(const tinyxml2::XMLElement* element, const char* name);

}  // namespace readers
