#include "support/name_list.h"

#include <climits>
#include <cstring>

#include "platform/locale_text.h"

namespace {

// A name, like an argument, of more bytes than 256 characters can take is too long whatever it
// holds; the block holds several such names.
constexpr std::size_t kNameRoom = 256 * MB_LEN_MAX;
constexpr std::size_t kBlockSize = 16 * kNameRoom;

struct NameList {
  ListInput input;
  char separator = '\n';
  std::uint8_t block[kBlockSize];
  std::size_t at = 0, used = 0;  // the bytes not taken yet are block[at, used)
  bool ended = false;            // the list has no bytes beyond `used`
};
NameList list;
std::uint8_t name_chars[kNameRoom];

bool IsNameCharacter(std::uint8_t c) {
  return c > 0x20;
}

// Reads more of the list behind what is left of the block, moved to its start. False at the
// end of the list, or when the block is full.
bool ReadMore() {
  if (list.ended) return false;
  std::memmove(list.block, list.block + list.at, list.used - list.at);
  list.used -= list.at;
  list.at = 0;
  if (list.used == kBlockSize) return false;
  const std::size_t got = ReadListInput(list.input, list.block + list.used, kBlockSize - list.used);
  if (got == 0) list.ended = true;
  list.used += got;
  return got != 0;
}

// The next entry of the list, up to its separator or the list's end, in `entry`; false when no
// entry is left. An entry longer than the block gives its last bytes and `too_long`.
bool NextEntry(std::string_view& entry, bool& too_long) {
  too_long = false;
  for (std::size_t searched = list.at;;) {
    const void* end = std::memchr(list.block + searched, list.separator, list.used - searched);
    if (end != nullptr) {
      const std::size_t stop = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) -
                                                        list.block);
      entry = std::string_view(reinterpret_cast<const char*>(list.block + list.at), stop - list.at);
      list.at = stop + 1;
      return true;
    }
    const std::size_t looked = list.used - list.at;
    if (ReadMore()) {
      searched = looked;
      continue;
    }
    if (list.used == kBlockSize) {  // no separator in a whole block: the entry is too long
      too_long = true;
      list.at = list.used;
      searched = list.at;
      continue;
    }
    if (list.at == list.used) {
      entry = {};
      return too_long;
    }
    entry = std::string_view(reinterpret_cast<const char*>(list.block + list.at),
                             list.used - list.at);
    list.at = list.used;
    return true;
  }
}

}  // namespace

bool OpenNameList(const Text255* name, char separator) {
  list.at = list.used = 0;
  list.ended = false;
  list.separator = separator;
  return OpenListInput(list.input, name);
}

ArgumentStatus NextListedName(std::string_view& name) {
  std::string_view entry;
  bool too_long = false;
  while (NextEntry(entry, too_long)) {
    if (too_long) return ArgumentStatus::kTooLong;
    while (!entry.empty() && !IsNameCharacter(static_cast<std::uint8_t>(entry.front())))
      entry.remove_prefix(1);
    while (!entry.empty() && !IsNameCharacter(static_cast<std::uint8_t>(entry.back())))
      entry.remove_suffix(1);
    if (entry.empty()) continue;
    if (entry.size() > kNameRoom) return ArgumentStatus::kTooLong;
    std::size_t count = 0;
    if (!DecodeLocaleText(entry, name_chars, kNameRoom, count)) return ArgumentStatus::kNotText;
    name = std::string_view(reinterpret_cast<const char*>(name_chars), count);
    return ArgumentStatus::kFound;
  }
  return ArgumentStatus::kNone;
}

void CloseNameList() {
  CloseListInput(list.input);
}
