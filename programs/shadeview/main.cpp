#include "pc/runtime.h"
#include "shadeview/shadeview.h"

int main(int argc, char** argv) {
    pc::run(argc, argv, "shadeview", shadeview::Main);
}
