// The console's event handler and the held requests to end (signals.h) on Windows.
#pragma once

// Returns at once, or, while HoldTermination is in force, once ReleaseTermination lets go.
void AwaitTerminationRelease();
