// What the process sets up before anything else.
#pragma once

// Gives every closed standard descriptor (input, output, error) a harmless file, so that no
// file the run opens can take its number and receive console text; then sets the signal policy
// every program shares (StartSignals: a closed pipe or a file-size limit fails a write rather
// than ending the program) and takes the character set from the locale (StartLocaleText).
// Called first by every program, before any other routine.
void StartProcess();
