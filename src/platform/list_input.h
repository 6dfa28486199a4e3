// The list of names a batch reads (fonconv --files-from): a file, or standard input, read in
// turn, its bytes as they stand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/counted_string.h"

struct ListInput {
  std::intptr_t handle = -1;  // the system's handle of the open list; -1 when closed
  bool standard_input = false;
};

// Opens the file `name` (code-page-437 text, as the run holds names; a relative name from the
// working folder), or standard input when `name` is nullptr. False, with the system's error
// recorded in PendingIoError, when it cannot be opened.
bool OpenListInput(ListInput& list, const Text255* name);

// Reads up to `size` bytes into `into`, continuing a read that a signal broke off; gives how
// many, 0 at the end of the list. A failed read gives 0 with its error recorded in
// PendingIoError.
std::size_t ReadListInput(ListInput& list, std::uint8_t* into, std::size_t size);

// Closes the list (standard input stays open).
void CloseListInput(ListInput& list);
