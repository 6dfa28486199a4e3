#include "convert/conversion_run.h"
#include "platform/process_exit.h"

int main(int argc, char** argv) {
  EndProcess(RunConversion(argc, argv));
}
