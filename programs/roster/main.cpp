/*
 * Hands the command line and the roster's main_program to pc::run.
 */
#include "pc/runtime.h"
#include "program_manifest.h"
#include "roster/program.h"

int main(int argc, char** argv) {
    pc::run(argc, argv, manifest::kName, roster::main_program, manifest::kPrefers);
}
