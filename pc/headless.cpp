#include "pc/display/factories.h"

namespace pc::display {

namespace {

// Shows nothing: the machine's state leaves it only as dumps, and input only comes from the
// input script.
class Headless final : public Display {
  public:
    void present(const Frame&) override {}
    void pump(Input&) override {}
    void wait_input(int64_t) override {}
    void restore() override {}
    bool is_headless() const override { return true; }
};

}  // namespace

std::unique_ptr<Display> make_headless() {
    return std::make_unique<Headless>();
}

}  // namespace pc::display
