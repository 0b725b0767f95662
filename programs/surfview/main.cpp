#include "pc/runtime.h"
#include "surfview/surfview.h"

int main(int argc, char** argv) {
    pc::run(argc, argv, "surfview", surfview::Main);
}
