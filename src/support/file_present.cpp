#include "support/file_present.h"

#include "platform/pending_io_error.h"
#include "support/name_matching.h"

bool FilePresent(const Text255& name) {
  if (name.Length() == 0) return false;
  FileKind kind;
  if (!QueryNameKind(name, kind)) return false;
  if (TakePendingIoError() != 0) return false;
  return kind == FileKind::kRegular;
}
