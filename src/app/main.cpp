#include <exception>
#include <iostream>

#include "app/app.h"

int main(int argc, char** argv) {
    try {
        return tv::runApp(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Only a fault of our own gets here; say so instead of dying without a word.
        std::cerr << "torvik: unexpected error: " << e.what() << "\n";
        return tv::kExitRunFailed;
    }
}
