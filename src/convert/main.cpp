#include "convert/conversion_run.h"

int main(int argc, char** argv) {
  RunConversion(argc, argv);
}
