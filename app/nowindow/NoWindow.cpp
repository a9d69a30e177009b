#include <ostream>

#include "app/FrontEnd.h"

// This build was made without CLINIC_BUILD_WINDOW: there is no renderer to draw with.
int RunWindow(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "clinic: this build has no window (configure with -DCLINIC_BUILD_WINDOW=ON); try clinic sim\n";
    return 2;
}

int RunScreenshotCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "clinic screenshot: this build has no window and cannot draw (configure with -DCLINIC_BUILD_WINDOW=ON)\n";
    return 2;
}
