#include "orbits/simulator.h"
#include "pc/runtime.h"

int main(int argc, char** argv) {
    pc::run(argc, argv, "orbits", orbits::Main);
}
