// What a safe write tells of the durable replace's placement, on every host (safe_file.h).
#include "platform/pending_io_error.h"
#include "platform/safe_file.h"

WriteOutcome OutcomeOfPlacement(const Placement& placement, std::uint16_t failure,
                                const NewFile& file) {
  WriteOutcome outcome;
  const auto failed = [&outcome](const char* step, std::uint16_t error) {
    outcome.status = WriteStatus::kFailed;
    outcome.step = step;
    outcome.error = error;
  };
  switch (placement.outcome) {
    case PlaceOutcome::kPlaced:
      if (placement.removal_failure != 0) {
        failed("removing the file it replaced (the file is written)", placement.removal_failure);
        outcome.left_behind = true;
        // The name it holds: the one the host names, or else the temporary name, which the
        // displaced file bears after an exchange.
        outcome.temporary =
            placement.left_name != nullptr ? placement.left_name : file.temporary.chars;
      } else if (failure != 0) {
        failed("syncing its folder (the file is written)", failure);
      }
      break;
    case PlaceOutcome::kTaken:
      outcome.status = WriteStatus::kExists;  // made meanwhile
      break;
    case PlaceOutcome::kChanged:
      outcome.status = WriteStatus::kChanged;
      break;
    case PlaceOutcome::kFailed:
      if (failure == kLeftAsideError) {
        failed("moving the file it replaces aside", failure);
        outcome.temporary = file.aside.chars;  // named, and left as it is
      } else {
        failed("renaming the temporary file to it", failure);
      }
      break;
  }
  return outcome;
}
