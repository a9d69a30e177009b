#include "app/ClinicMain.h"

#include <iostream>

int ClinicMain(int, char**) {
    std::cout << "{}" << std::endl;
    return 0;
}
