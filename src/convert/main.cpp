/*
 * Runs the conversion between process start and exit, passing on its status.
 */
#include "convert/conversion_run.h"
#include "platform/process_exit.h"
#include "platform/process_start.h"

int main(int argc, char** argv) {
  StartProcess();
  EndProcess(RunConversion(argc, argv));
}
