/*
 * Turns key script text into keys ordered by poll number, then plays them into the type-ahead
 * buffer as those polls come round. Parsing stops at the first bad entry and describes it in the
 * result's error; keys read before it stay in the result, unsorted, so error has to be checked
 * before they are used. The feed holds one position in the sorted keys that only rewind() moves
 * back, so poll numbers must not decrease in between.
 */
#include "frontends/common/hosts/key_script.hpp"

#include <algorithm>
#include <array>

#include "frontends/common/hosts/decimal_number.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "platform/pc_keys.hpp"

namespace lattice {

namespace {

struct NamedKey {
  std::string_view name;
  KeyEntry entry;
};

constexpr std::array<NamedKey, 5> kNamedKeys = {{
    {"enter", kPcEnter},
    {"esc", kPcEsc},
    {"left", {0, kPcLeft.plain}},
    {"right", {0, kPcRight.plain}},
    {"ctrl-break", kCtrlBreakEntry},
}};

bool isPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

// Where in the script a bad entry starts, counted from 1.
std::string atByte(std::size_t at) { return " at byte " + std::to_string(at + 1) + " of the key script"; }

}  // namespace

KeyScriptResult parseKeyScript(std::string_view script) {
  KeyScriptResult result;
  std::size_t at = 0;
  // The bound includes the end of the text, so an empty script or a trailing comma, as in "1:a,",
  // gets one more pass and is refused as malformed.
  while (at <= script.size()) {
    const std::size_t colon = script.find(':', at);
    if (colon == std::string_view::npos) {
      result.error = "malformed entry " + quotedExcerpt(script.substr(at)) + atByte(at) + " (expected POLL:KEY)";
      return result;
    }
    const std::string_view pollText = script.substr(at, colon - at);
    std::uint64_t poll = 0;
    if (!parseWholeNumber(pollText, poll) || poll == 0) {
      result.error = "bad poll number " + quotedExcerpt(pollText) + atByte(at) + " (expected a whole number from 1)";
      return result;
    }
    const std::size_t keyStart = colon + 1;
    std::size_t keyEnd = script.find(',', keyStart);
    // A comma right after the colon is the comma key itself where it ends
    // the entry; before anything else it is the comma after a missing key.
    if (keyEnd == keyStart && (keyStart + 1 == script.size() || script[keyStart + 1] == ',')) ++keyEnd;
    if (keyEnd == std::string_view::npos) keyEnd = script.size();
    // In "1:,,2:a" keyEnd has moved from 2 to 3, so the key is "," and the next entry starts at
    // offset 4.
    const std::string_view key = script.substr(keyStart, keyEnd - keyStart);
    if (key.empty()) {
      result.error = "a key is missing after " + quotedExcerpt(script.substr(at, keyStart - at)) + atByte(at);
      return result;
    }
    const auto named = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                    [&](const NamedKey& candidate) { return candidate.name == key; });
    if (named != kNamedKeys.end()) {
      result.keys.push_back({poll, named->entry});
    } else if (key.size() == 1 && isPrintable(key[0])) {
      result.keys.push_back({poll, {static_cast<std::uint8_t>(key[0]), 0}});
    } else {
      result.error = "unknown key " + quotedExcerpt(key) + atByte(keyStart) +
                     " (expected enter, esc, left, right, ctrl-break or one printable character)";
      return result;
    }
    if (keyEnd == script.size()) break;
    at = keyEnd + 1;
  }
  // The feed stops at the first later poll, so it needs this order; stability keeps "2:a,1:b,2:c"
  // as b, a, c.
  std::stable_sort(result.keys.begin(), result.keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.poll < b.poll; });
  return result;
}

// Keys whose poll has already passed are skipped without being pushed.
void ScriptedKeyFeed::collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) {
  while (next_ < keys_.size() && keys_[next_].poll <= pollNumber) {
    if (keys_[next_].poll == pollNumber) buffer.push(keys_[next_].entry);  // a full buffer drops it
    ++next_;
  }
}

}  // namespace lattice
