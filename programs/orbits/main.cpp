/*
 * Starts the solar-system simulator by handing orbits::Main to pc::run.
 */
#include "orbits/simulator.h"
#include "pc/runtime.h"
#include "program_manifest.h"

int main(int argc, char** argv) {
    pc::run(argc, argv, manifest::kName, orbits::Main, manifest::kPrefers);
}
