/*
 * Hands the viewer's menu loop to pc::run under the manifest's name.
 */
#include "pc/runtime.h"
#include "program_manifest.h"
#include "surfview/surfview.h"

int main(int argc, char** argv) {
    pc::run(argc, argv, manifest::kName, surfview::Main, manifest::kPrefers);
}
