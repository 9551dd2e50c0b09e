// Mission files: the steps of a mission chain, read in document order.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "core/DebugConsole.h"
#include "core/SaveGame.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/readers/ReaderXml.h"

namespace {

using tinyxml2::XMLElement;

// BRANCH1 and BRANCH2 are absent: they are containers and get no step of their own.
constexpr const char* kKinds[] = {"INTRO",       "TURNIN", "TRIGGER", "TIMER",  "SALVAGE",
                                  "BRANCH",      "SHIPSPAWNER", "ESCORT", "CRUISER", "CRUISERDUMB"};

bool IsKind(const std::string& name) {
  return std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char* kind) { return name == kind; });
}

bool NameIs(const XMLElement* e, const char* name) {
  const char* value = e->Attribute("Name");
  return value && std::strcmp(value, name) == 0;
}

glm::vec3 Vector(const XMLElement* e) {
  glm::vec3 v(0.0f);
  if (!e) return v;
  v.x = readers::RealAttribute(e, "x").value_or(0.0f);
  v.y = readers::RealAttribute(e, "y").value_or(0.0f);
  v.z = readers::RealAttribute(e, "z").value_or(0.0f);
  return v;
}

// Walks the document once, starting at the first child of the root. ReadElement turns an element
// into a step or applies it to the step before, and Next picks the element to go on with. Reward,
// event count, previous name and previous step carry over from one element to the next, so the
// result depends on the order of the walk.
class MissionReader {
public:
  MissionReader(const XMLElement* root, std::string path, MissionLayout& layout)
      : root_(root), path_(std::move(path)), layout_(layout) {}

  void Read() {
    for (const XMLElement* e = root_->FirstChildElement(); e;) {
      const std::string name = e->Attribute("Name") ? e->Attribute("Name") : "";
      ReadElement(e, name);
      e = Next(e, name);
    }
  }

private:
  void Warn(const std::string& what) { LogLineTo("MAIN", "!!! Mission " + path_ + ": " + what); }

  void ReadElement(const XMLElement* e, const std::string& name) {
    // An element without a readable Reward repeats the last one read.
    if (const auto reward = readers::RealAttribute(e, "Reward")) reward_ = *reward;
    // Children are read by position: the first carries the display text, the second the event
    // count, and the voice events follow.
    const XMLElement* display = e->FirstChildElement();
    const auto text = readers::TextAttribute(display, "ToDisplay");
    const XMLElement* count = display ? display->NextSiblingElement() : nullptr;
    const XMLElement* cursor = display;
    const bool created = IsKind(name);
    std::optional<std::vector<std::string>> events;
    if (count) {
      // The count carries over too: after a Value of 2, a second child without one still moves the
      // cursor over up to two siblings.
      if (const auto value = readers::IntAttribute(count, "Value")) eventCount_ = std::max(0, *value);
      // An element of no kind (a branch container) hands on voice events only
      // from a real count element, not from the step elements it holds.
      if (created || count->Attribute("Value")) events.emplace();
      cursor = count;
      for (int i = 0; i < eventCount_; ++i) {
        const XMLElement* event = cursor->NextSiblingElement();
        if (!event) {
          if (created) Warn(name + " has fewer voice events than its Value");
          break;
        }
        cursor = event;
        const auto key = readers::TextAttribute(event, "EventName");
        // An event without a name still uses up one of the count.
        if (key && events) events->push_back(*key);
      }
    }

    // An element of no kind works on the step before it, so its text, events and reward land
    // there.
    int step = prevStep_;
    if (created) {
      // Steps are held by index, since emplace_back can move the vector's storage and leave older
      // references dangling.
      step = static_cast<int>(layout_.steps.size());
      layout_.steps.emplace_back();
      layout_.steps.back().kind = name;
      ReadKind(layout_.steps.back(), e, cursor);
    }
    if (step >= 0) {
      MissionStepDesc& desc = layout_.steps[step];
      if (events) desc.soundEvents = std::move(*events);
      if (text) desc.displayText = *text;
      desc.reward = reward_;
    }
    // BRANCH1 and BRANCH2 leave prevStep_ alone but set prevName_, so a step read directly after
    // one becomes a head. With BRANCH at 3, steps 4 and 5 directly in BRANCH1 and 6 in BRANCH2,
    // head1 is 4, head2 is 6 and the next of 4 is 5, while the next of 5 stays -1.
    if (created && prevStep_ >= 0) {
      if (prevName_ == "BRANCH1" && branch_ >= 0) layout_.steps[branch_].head1 = step;
      else if (prevName_ == "BRANCH2" && branch_ >= 0) layout_.steps[branch_].head2 = step;
      else layout_.steps[prevStep_].next = step;
    }
    // Set after the linking, so a BRANCH that opens an alternative is first linked as a head of
    // the outer branch.
    if (created && name == "BRANCH") branch_ = step;
    prevStep_ = step;
    prevName_ = name;
  }

  // Per-kind values from E's attributes and the elements after the cursor.
  void ReadKind(MissionStepDesc& desc, const XMLElement* e, const XMLElement* cursor) {
    // Passes null through, so in a short file each later position is null as well and the chained
    // calls below need no checks.
    auto after = [](const XMLElement* x) { return x ? x->NextSiblingElement() : nullptr; };
    auto real = [&](const XMLElement* x, const char* attribute, const char* what) {
      const auto value = readers::RealAttribute(x, attribute);
      if (!value) Warn(desc.kind + " lacks " + what);
      return value.value_or(0.0f);
    };
    if (desc.kind == "INTRO") {
      // The header follows the last voice event the cursor passed; its Value counts the tutorial
      // steps after it.
      const XMLElement* header = after(cursor);
      const int steps = std::max(0, readers::IntAttribute(header, "Value").value_or(0));
      const XMLElement* step = header;
      for (int i = 0; i < steps; ++i) {
        step = after(step);
        if (!step) {
          Warn("INTRO has fewer tutorial steps than its Value");
          break;
        }
        desc.tutorialSteps.push_back({TutorialKeyCode(readers::TextAttribute(step, "Key").value_or("")),
                                      readers::TextAttribute(step, "Image").value_or(""),
                                      readers::TextAttribute(step, "Description").value_or("")});
        SaveGame::TutorialSeen = true;
      }
    } else if (desc.kind == "TRIGGER") {
      desc.radius = real(e, "Radius", "Radius");
    } else if (desc.kind == "TIMER") {
      desc.length = real(e, "Length", "Length");
    } else if (desc.kind == "SALVAGE") {
      desc.pickUpLayout = readers::TextAttribute(e, "PickUpLayout").value_or("");
    } else if (desc.kind == "SHIPSPAWNER") {
      const XMLElement* leash = after(cursor);
      const XMLElement* count = after(leash);
      const XMLElement* duration = after(count);
      const XMLElement* types = after(duration);
      desc.leashRadius = real(leash, "Value", "its leash radius");
      const int ships = std::max(0, readers::IntAttribute(count, "Value").value_or(0));
      desc.duration = real(duration, "Value", "its duration");
      // The attributes count from 1 and the queue ends at the first gap: Value 3 with only
      // ShipType1 and ShipType3 gives one ship, and shipCount follows the queue.
      for (int i = 1; i <= ships; ++i) {
        const auto type = readers::TextAttribute(types, ("ShipType" + std::to_string(i)).c_str());
        if (!type) {
          Warn("SHIPSPAWNER lacks ShipType" + std::to_string(i));
          break;
        }
        desc.typeQueue.push_back(*type);
      }
      desc.shipCount = static_cast<int32_t>(desc.typeQueue.size());
    } else if (desc.kind == "CRUISERDUMB") {
      for (const XMLElement* c = e->FirstChildElement("Cruiser"); c; c = c->NextSiblingElement("Cruiser"))
        LoadFleetElement(desc, c, -1, glm::vec3(0.0f));
    }
  }

  // A fleet tree: cruisers are absolute, ships add up through the nesting.
  void LoadFleetElement(MissionStepDesc& desc, const XMLElement* e, int cruiser, glm::vec3 base) {
    // cruiser and base are copies, so siblings do not add up. A Cruiser at (100, 0, 0) with a
    // Fighter at (10, 0, 0) that holds a Scout at (0, 5, 0) puts the Scout at (110, 5, 0).
    const glm::vec3 pos = Vector(e->FirstChildElement("Pos"));
    const glm::vec3 dir = Vector(e->FirstChildElement("Dir"));
    const std::string tag = e->Name();
    if (tag == "Cruiser") {
      // The size before the push is the index of the new cruiser, which the ships nested in it
      // record.
      cruiser = static_cast<int>(desc.cruisers.size());
      desc.cruisers.push_back({pos, dir});
      base = pos;
    } else if (tag == "Fighter" || tag == "Scout" || tag == "Heavy" || tag == "AllyFighter") {
      const glm::vec3 sum = base + pos;
      // Finite numbers can still overflow in the sum. Returning here also drops the ships nested
      // in this one.
      if (!std::isfinite(sum.x) || !std::isfinite(sum.y) || !std::isfinite(sum.z)) {
        Warn(tag + " lies beyond any usable position");
        return;
      }
      base = sum;
      desc.fleetEntries.push_back({tag, cruiser, base});
    }
    // Pos, Dir and other tags come through here as well; they record nothing and pass base on
    // unchanged.
    for (const XMLElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement())
      LoadFleetElement(desc, child, cruiser, base);
  }

  // Branch steps and their two containers are entered; everything else
  // moves on to what follows it.
  const XMLElement* Next(const XMLElement* e, const std::string& name) {
    if (name == "BRANCH" || name == "BRANCH1" || name == "BRANCH2") {
      // A branch or container without child elements is left like an ordinary element.
      if (const XMLElement* child = e->FirstChildElement()) {
        if (name == "BRANCH") {
          inBranch_ = true;
          branchElement_ = e;
        }
        return child;
      }
    }
    return Climb(e);
  }

  // The element after x's subtree. The second alternative ends at the element
  // after its branch; every move goes forward in the document.
  const XMLElement* Climb(const XMLElement* x) {
    while (x && x != root_) {
      if (const XMLElement* next = x->NextSiblingElement()) return next;
      const XMLElement* parent = x->Parent() ? x->Parent()->ToElement() : nullptr;
      if (!parent || parent == root_) return nullptr;
      if (parent == branchElement_) inBranch_ = false;
      // Running out of siblings inside BRANCH2 ends the whole branch. Moving x to the branch makes
      // the next round take the branch's own next sibling, which skips whatever follows BRANCH2
      // inside it.
      if (inBranch_ && parent->Parent() == branchElement_ && NameIs(parent, "BRANCH2")) {
        inBranch_ = false;
        x = branchElement_;
        continue;
      }
      x = parent;
    }
    return nullptr;
  }

  const XMLElement* root_;
  std::string path_;
  MissionLayout& layout_;
  // -1 until the first step is created, which keeps that step from being linked and earlier
  // elements from writing to a step.
  int prevStep_ = -1;
  std::string prevName_;
  // The last BRANCH read; it stays set after the branch has ended.
  int branch_ = -1;
  bool inBranch_ = false;
  const XMLElement* branchElement_ = nullptr;
  float reward_ = 0.0f;
  int eventCount_ = 0;
};

bool ReadLayout(const tinyxml2::XMLDocument& doc, const std::string& path, MissionLayout& layout) {
  const XMLElement* root = doc.FirstChildElement();
  if (!root) {
    LogLineTo("MAIN", "!!! Mission " + path + ": no root element");
    return false;
  }
  // A root without known kinds still gives true, with no steps added.
  MissionReader(root, path, layout).Read();
  return true;
}

}  // namespace

int32_t TutorialKeyCode(const std::string& key) {
  if (key == "LClick") return 1;
  if (key == "RClick") return 2;
  if (key == "SHIFT") return 16;
  if (key == "Esc") return 27;
  if (key.empty()) return 0;
  // toupper is defined for unsigned char values and EOF, while a plain char may be negative. "w"
  // gives 87.
  return std::toupper(static_cast<unsigned char>(key[0]));
}

bool ReadMissionLayout(const char* path, MissionLayout& layout) {
  tinyxml2::XMLDocument doc;
  if (!readers::LoadContentXml(path, doc)) return false;
  // The records hold their own strings, so the document can go when this returns.
  return ReadLayout(doc, path, layout);
}

bool ReadMissionLayoutText(const char* text, size_t size, MissionLayout& layout) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
  return ReadLayout(doc, "(text)", layout);
}
