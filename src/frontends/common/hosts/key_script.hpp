#pragma once
// The scripted keyboard of a headless run: "POLL:KEY,POLL:KEY,...", where
// POLL is the 1-based number of the poll at which the key is waiting and KEY
// is enter, esc, left, right, ctrl-break or one printable character. The
// comma key is followed by the comma that ends its entry, or by the end:
// "1:,,2:a"; in "1:,2:a" the key after "1:" is missing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/type_ahead_buffer.hpp"

namespace lattice {

struct ScriptedKey {
  std::uint64_t poll = 0;
  KeyEntry entry;
};

struct KeyScriptResult {
  std::vector<ScriptedKey> keys;  // in poll order; keys of one poll in script order
  std::string error;              // empty on success
};

KeyScriptResult parseKeyScript(std::string_view script);

// Feeds the keys of a script into the buffer just before their polls.
class ScriptedKeyFeed final : public KeyFeed {
 public:
  explicit ScriptedKeyFeed(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override;
  // Back to the first key, for a run that counts its polls from 1 again.
  void rewind() { next_ = 0; }
  // True once every key of the script has been fed.
  bool finished() const { return next_ == keys_.size(); }

 private:
  std::vector<ScriptedKey> keys_;
  std::size_t next_ = 0;
};

}  // namespace lattice
