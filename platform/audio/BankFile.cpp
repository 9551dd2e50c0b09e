/*
 * Turns the XML text of a sound bank into a BankDef. ReadBankFile loads the bytes and hands them
 * to ParseBank, which walks the children of the root in document order and picks a helper by
 * element name. The helpers fill one definition each, which is appended to the bank once it has
 * parsed completely. The first failure ends the parse, and its message travels up unchanged
 * through the shared error string. Ids are checked for form alone: the targets of Stop and Drive
 * are not looked up among the events.
 */
#include "platform/audio/BankFile.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace audio {
namespace {

using tinyxml2::XMLElement;

// Accepts a decimal number from 1 to 4294967295 and leaves id untouched on failure. Zero is
// refused, so the 0 that the id fields start with cannot come from a file. "12a" fails because
// parsing stops at the a, and 4294967296 fails because it would be cut to 0 in 32 bits.
bool ReadId(const XMLElement* e, const char* attribute, uint32_t& id, std::string& error) {
  const char* text = e->Attribute(attribute);
  char* end = nullptr;
  const unsigned long long value = text ? std::strtoull(text, &end, 10) : 0;
  // The null test must come first: without the attribute strtoull is not called and end is still
  // null, so reading *end would crash.
  if (!text || *text == '\0' || *end != '\0' || value == 0 || value > 0xFFFFFFFFull) {
    error = std::string("<") + e->Name() + "> on line " + std::to_string(e->GetLineNum()) +
            " needs a numeric " + attribute;
    return false;
  }
  id = static_cast<uint32_t>(value);
  return true;
}

// The fallback replaces a missing attribute, not an empty one: bus="" on an event gives an empty
// bus, not "SFX".
std::string Text(const XMLElement* e, const char* attribute, const char* fallback = "") {
  const char* text = e->Attribute(attribute);
  return text ? text : fallback;
}

bool ParseAction(const XMLElement* e, ActionDef& action, std::string& error) {
  const std::string kind = e->Name();
  if (kind == "Play") {
    action.kind = ActionDef::Kind::Play;
    // The sound attribute and the <Sound> children add to the same list, so a <Play> with both has
    // all of them as candidates.
    if (const char* sound = e->Attribute("sound")) action.sounds.emplace_back(sound);
    for (const XMLElement* s = e->FirstChildElement("Sound"); s; s = s->NextSiblingElement("Sound")) {
      if (const char* file = s->Attribute("file")) action.sounds.emplace_back(file);
    }
    if (action.sounds.empty()) {
      error = "<Play> on line " + std::to_string(e->GetLineNum()) + " names no sound";
      return false;
    }
    // tinyxml2 returns the given default when the attribute is missing and also when its text does
    // not convert, so a malformed number here raises no error.
    action.gain = e->FloatAttribute("gain", 1.0f);
    action.pitch = e->FloatAttribute("pitch", 1.0f);
    action.pitchRandom = e->FloatAttribute("pitchRandom", 0.0f);
    action.loop = e->BoolAttribute("loop", false);
    return true;
  }
  if (kind == "Stop") {
    action.kind = ActionDef::Kind::Stop;
    return ReadId(e, "event", action.target, error);
  }
  if (kind == "StopAll") {
    action.kind = ActionDef::Kind::StopAll;
    return true;
  }
  error = "unknown action <" + kind + "> on line " + std::to_string(e->GetLineNum());
  return false;
}

bool ParseEvent(const XMLElement* e, EventDef& ev, std::string& error) {
  if (!ReadId(e, "id", ev.id, error)) return false;
  ev.name = Text(e, "name");
  ev.bus = Text(e, "bus", "SFX");
  const std::string space = Text(e, "space", "3D");
  // The match is exact, so "3d" is refused rather than taken as the default.
  if (space != "2D" && space != "3D") {
    error = "event " + std::to_string(ev.id) + ": space must be 2D or 3D";
    return false;
  }
  ev.threeD = space == "3D";
  ev.maxVoices = e->IntAttribute("maxVoices", 0);
  ev.noRestart = e->BoolAttribute("noRestart", false);
  ev.priority = e->IntAttribute("priority", 50);
  ev.refDistance = e->FloatAttribute("refDistance", 400.0f);
  ev.maxDistance = e->FloatAttribute("maxDistance", 20000.0f);
  // Every child element is taken as an action, so an unknown one fails the event. The actions keep
  // their document order.
  for (const XMLElement* a = e->FirstChildElement(); a; a = a->NextSiblingElement()) {
    ActionDef action;
    if (!ParseAction(a, action, error)) return false;
    ev.actions.push_back(std::move(action));
  }
  if (ev.actions.empty()) {
    error = "event " + std::to_string(ev.id) + " has no action";
    return false;
  }
  return true;
}

bool ParseParameter(const XMLElement* e, ParameterDef& p, std::string& error) {
  if (!ReadId(e, "id", p.id, error)) return false;
  p.name = Text(e, "name");
  p.minimum = e->FloatAttribute("min", 0.0f);
  p.maximum = e->FloatAttribute("max", 100.0f);
  // The default falls back to the maximum just read, so max has to be parsed first: max="1"
  // without a default gives 1, not 100.
  p.defaultValue = e->FloatAttribute("default", p.maximum);
  p.bus = Text(e, "bus");
  // Equal bounds are refused too, which leaves the range a width above zero.
  if (p.maximum <= p.minimum) {
    error = "parameter " + std::to_string(p.id) + ": max must exceed min";
    return false;
  }
  // Children with another name than Drive are passed over without an error, unlike the children of
  // an event.
  for (const XMLElement* d = e->FirstChildElement("Drive"); d; d = d->NextSiblingElement("Drive")) {
    DriveDef drive;
    if (!ReadId(d, "event", drive.event, error)) return false;
    const std::string property = Text(d, "property", "gain");
    if (property == "pitch") {
      drive.property = DriveDef::Property::Pitch;
    } else if (property == "gain") {
      drive.property = DriveDef::Property::Gain;
    } else {
      error = "parameter " + std::to_string(p.id) + ": unknown property " + property;
      return false;
    }
    drive.low = d->FloatAttribute("low", 1.0f);
    drive.high = d->FloatAttribute("high", 1.0f);
    p.drives.push_back(drive);
  }
  return true;
}

}  // namespace

bool ParseBank(const std::string& text, BankDef& bank, std::string& error) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
    error = std::string("not well-formed XML: ") + doc.ErrorStr();
    return false;
  }
  const XMLElement* root = doc.RootElement();
  if (!root || std::strcmp(root->Name(), "SoundBank") != 0) {
    error = "the root element must be <SoundBank>";
    return false;
  }
  // The reset keeps a reused BankDef from collecting the contents of two files. It comes after the
  // root check, so malformed XML or a wrong root leaves the caller's bank as it was, while a later
  // failure leaves it holding the elements parsed up to that point.
  bank = BankDef{};
  bank.name = Text(root, "name");
  for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string kind = e->Name();
    if (kind == "Bus") {
      BusDef bus{Text(e, "name"), Text(e, "parent")};
      if (bus.name.empty()) {
        error = "<Bus> on line " + std::to_string(e->GetLineNum()) + " has no name";
        return false;
      }
      bank.buses.push_back(std::move(bus));
    } else if (kind == "Parameter") {
      ParameterDef p;
      if (!ParseParameter(e, p, error)) return false;
      bank.parameters.push_back(std::move(p));
    } else if (kind == "Event") {
      EventDef ev;
      if (!ParseEvent(e, ev, error)) return false;
      bank.events.push_back(std::move(ev));
    } else {
      error = "unknown element <" + kind + "> on line " + std::to_string(e->GetLineNum());
      return false;
    }
  }
  return true;
}

bool ReadBankFile(const std::string& path, BankDef& bank, std::string& error) {
  // Binary mode passes the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseBank(text.str(), bank, error);
}

}  // namespace audio
