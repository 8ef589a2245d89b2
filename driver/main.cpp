/*
 * Hands over the command line and returns the run's exit status.
 */
#include "driver/Converter.h"

int main(int argc, char* argv[]) { return runConverter(argc, argv); }
