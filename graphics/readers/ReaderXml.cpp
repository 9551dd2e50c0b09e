/*
 * Opens content files as XML and turns attribute text into numbers that are either valid or
 * absent. LoadContentXml resolves the path before tinyxml2 sees it. The attribute readers fetch
 * text from an element and hand it to ParseReal or ParseInt, which share one helper for blanks and
 * sign. Failure comes back as false or nullopt, so a caller can tell a missing value from a
 * written 0.
 */
#include "graphics/readers/ReaderXml.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/DebugConsole.h"
#include "platform/Paths.h"

namespace readers {

bool LoadContentXml(const char* path, tinyxml2::XMLDocument& doc, bool quiet) {
  const std::string name = path ? path : "";
  const auto resolved = platform::ResolveContentPath(name);
  if (!resolved) {
    if (!quiet) LogLineTo("MAIN", "!!! File could not open: " + name);
    return false;
  }
  const tinyxml2::XMLError error = doc.LoadFile(resolved->string().c_str());
  if (error == tinyxml2::XML_SUCCESS) return true;
  if (!quiet) {
    // These three codes mean the file could not be read; any other error, an empty document
    // included, is logged as bad format.
    const bool unreadable = error == tinyxml2::XML_ERROR_FILE_NOT_FOUND ||
                            error == tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED ||
                            error == tinyxml2::XML_ERROR_FILE_READ_ERROR;
    LogLineTo("MAIN", (unreadable ? "!!! File could not open: " : "!!! File has bad format: ") + name);
  }
  return false;
}

namespace {

// Skips the blanks %d and %lf skip; returns the start of the number and
// whether it was negative, the sign consumed (from_chars takes no '+').
const char* NumberStart(const char* text, bool& negative) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') ++text;
  negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  return text;
}

}  // namespace

std::optional<float> ParseReal(const char* text) {
  if (!text) return std::nullopt;
  bool negative = false;
  const char* start = NumberStart(text, negative);
  // One sign is already consumed, and from_chars takes a '-' itself: without this check "--5"
  // would come out as 5.
  if (*start == '+' || *start == '-') return std::nullopt;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(start, start + std::strlen(start), value);
  if (ec != std::errc() || end == start) return std::nullopt;
  if (negative) value = -value;
  // from_chars also accepts "inf" and "nan", and 1e39 fits a double but not a float, so the range
  // is checked before narrowing.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<int> ParseInt(const char* text) {
  if (!text) return std::nullopt;
  bool negative = false;
  const char* start = NumberStart(text, negative);
  if (*start < '0' || *start > '9') return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(start, start + std::strlen(start), value);
  if (ec != std::errc() || end == start) return std::nullopt;
  // The wider type holds 2147483648, so "-2147483648" passes the range check while the same digits
  // without a sign are refused.
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<float> RealAttribute(const tinyxml2::XMLElement* element, const char* name) {
  return element ? ParseReal(element->Attribute(name)) : std::nullopt;
}

std::optional<int> IntAttribute(const tinyxml2::XMLElement* element, const char* name) {
  return element ? ParseInt(element->Attribute(name)) : std::nullopt;
}

std::optional<std::string> TextAttribute(const tinyxml2::XMLElement* element, const char* name) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (!text) return std::nullopt;
  return std::string(text);
}

}  // namespace readers
