/*
 * Hands shadeview's main routine and its manifest settings to the runtime.
 */
#include "pc/runtime.h"
#include "program_manifest.h"
#include "shadeview/shadeview.h"

int main(int argc, char** argv) {
    pc::run(argc, argv, manifest::kName, shadeview::Main, manifest::kPrefers);
}
