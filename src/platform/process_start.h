// What the process sets up before anything else.
#pragma once

// Gives every closed standard descriptor (input, output, error) a harmless file, so that no
// file the run opens can take its number and receive console text; then takes the character
// set from the locale (StartLocaleText). Called first, before any other routine.
void StartProcess();
