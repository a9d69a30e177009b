#pragma once

// The clinic command line: no arguments plays, `sim`, `screenshot` and `saves` are tools.
int ClinicMain(int argc, char** argv);
