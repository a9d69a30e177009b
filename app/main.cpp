/*
 * Passes the command line to ClinicMain and returns its result as exit code.
 */
#include "app/ClinicMain.h"

int main(int argc, char** argv) { return ClinicMain(argc, argv); }
