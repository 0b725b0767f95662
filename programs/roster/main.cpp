#include "pc/runtime.h"
#include "roster/program.h"

int main(int argc, char** argv) {
    pc::run(argc, argv, "roster", roster::main_program, pc::Prefers::terminal);
}
