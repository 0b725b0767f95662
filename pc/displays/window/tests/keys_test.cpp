// Host keys to BIOS keys in the window.
#include "pc/window/keys.h"

#include <gtest/gtest.h>

namespace {

using pc::BiosKey;
using pc::display::KeyPress;
using pc::display::KeyTranslator;
using pc::display::translate_key;
using Kind = KeyPress::Kind;

TEST(WindowKeys, KeysWithTheirModifiers) {
    const struct {
        SDL_Scancode code;
        SDL_Keycode sym;
        uint16_t mod;
        Kind kind;
        BiosKey key;
    } cases[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, Kind::Bios, {13, 0x1C}},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, Kind::Bios, {13, 0x1C}},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, Kind::Bios, {10, 0x1C}},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, Kind::Fullscreen, {}},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, Kind::Fullscreen, {}},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, Kind::Bios, {27, 0x01}},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, Kind::Bios, {8, 0x0E}},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RCTRL, Kind::Bios, {127, 0x0E}},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, Kind::Bios, {9, 0x0F}},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, Kind::Bios, {0, 0x0F}},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, Kind::Bios, {0, 59}},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, Kind::Bios, {0, 68}},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, Kind::Bios, {0, 0x54}},
        {SDL_SCANCODE_F4, SDLK_F4, KMOD_LCTRL, Kind::Bios, {0, 0x61}},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT, Kind::Bios, {0, 0x71}},
        {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, Kind::Bios, {0, 0x85}},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, Kind::Screenshot, {}},
        // The host keys the window keeps for itself, by default.
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, Kind::Pause, {}},
        {SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL, Kind::Slower, {}},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_RCTRL, Kind::Faster, {}},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LCTRL, Kind::CopyText, {}},
        {SDL_SCANCODE_F11, SDLK_F11, KMOD_LSHIFT, Kind::Bios, {0, 0x87}},
        {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, Kind::Bios, {0, 71}},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, Kind::Bios, {0, 72}},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT, Kind::Bios, {0, 72}},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, Kind::Bios, {0, 73}},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, Kind::Bios, {0, 75}},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, Kind::Bios, {0, 0x73}},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, Kind::Bios, {0, 77}},
        {SDL_SCANCODE_END, SDLK_END, KMOD_NONE, Kind::Bios, {0, 79}},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, Kind::Bios, {0, 80}},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, Kind::Bios, {0, 81}},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_LCTRL, Kind::Bios, {0, 0x76}},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, Kind::Bios, {0, 83}},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, Kind::Bios, {0, 82}},
        // The keypad is the cursor keys without Num Lock, and types digits with it.
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, Kind::Bios, {0, 72}},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, Kind::Bios, {0, 83}},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, Kind::Text, {0, 0x48}},
        // Keys that type leave the character to text input and give their scan code.
        {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, Kind::Text, {0, 0x1E}},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, Kind::Text, {0, 0x1E}},
        {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, Kind::Text, {0, 0x10}},  // AltGr
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, Kind::Text, {0, 0x39}},
        {SDL_SCANCODE_1, SDLK_1, KMOD_NONE, Kind::Text, {0, 0x02}},
        {SDL_SCANCODE_0, SDLK_0, KMOD_NONE, Kind::Text, {0, 0x0B}},
        {SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_NONE, Kind::Text, {0, 0x35}},
        // Ctrl gives control characters (by the layout's letter), Alt the key's scan code.
        {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, Kind::Bios, {3, 0x2E}},
        {SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, Kind::Bios, {1, 0x10}},  // AZERTY's A
        {SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, Kind::Bios, {0, 0x03}},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, Kind::Bios, {27, 0x1A}},
        {SDL_SCANCODE_X, SDLK_x, KMOD_LALT, Kind::Bios, {0, 0x2D}},
        {SDL_SCANCODE_X, SDLK_x, KMOD_LALT | KMOD_LCTRL, Kind::Bios, {0, 0x2D}},
        {SDL_SCANCODE_1, SDLK_1, KMOD_LALT, Kind::Bios, {0, 0x78}},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT, Kind::Bios, {0, 0x83}},
        {SDL_SCANCODE_PERIOD, SDLK_PERIOD, KMOD_LCTRL, Kind::Ignored, {}},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, Kind::Ignored, {}},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, Kind::Ignored, {}},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, Kind::Ignored, {}},
    };
    for (const auto& c : cases) {
        const KeyPress p = translate_key(c.code, c.sym, c.mod);
        EXPECT_EQ(p.kind, c.kind) << SDL_GetScancodeName(c.code) << " mod " << c.mod;
        if (p.kind == c.kind && c.kind != Kind::Ignored) {
            EXPECT_EQ(p.key, c.key) << SDL_GetScancodeName(c.code) << " mod " << c.mod << ": ("
                                    << int(p.key.ch) << ", " << int(p.key.scan) << ")";
        }
    }
}

// Host keys from the settings take their keys from the machine; the defaults they replace are
// ordinary keys again.
TEST(WindowKeys, HostKeysFollowTheSettings) {
    pc::display::Options keys;
    keys.pause = {false, false, false, "P"};
    keys.pause.ctrl = true;
    keys.screenshot = {false, false, true, "F10"};
    EXPECT_EQ(translate_key(SDL_SCANCODE_P, SDLK_p, KMOD_LCTRL, keys).kind, Kind::Pause);
    EXPECT_EQ(translate_key(SDL_SCANCODE_P, SDLK_p, KMOD_LCTRL | KMOD_LSHIFT, keys).kind,
              Kind::Bios);
    EXPECT_EQ(translate_key(SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT, keys).kind, Kind::Screenshot);
    const KeyPress f12 = translate_key(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, keys);
    EXPECT_EQ(f12.kind, Kind::Text);
    EXPECT_EQ(translate_key(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, keys).kind, Kind::Text);
}

TEST(WindowKeys, TextInputBecomesCodePage437WithTheKeysScanCode) {
    KeyTranslator t;
    t.key_down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    t.key_down(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    EXPECT_EQ(t.text("A"), (std::vector<BiosKey>{{'A', 0x1E}}));
    // Another layout: the key in the place of 2 types é, which the PC has as 82h.
    t.key_down(SDL_SCANCODE_2, SDLK_2, KMOD_NONE);
    EXPECT_EQ(t.text("é"), (std::vector<BiosKey>{{0x82, 0x03}}));
    // A letter the PC lacks types the nearest it has; a character with none near is dropped,
    // the rest of the text kept.
    EXPECT_EQ(t.text("Łó"), (std::vector<BiosKey>{{'L', 0x03}, {0xA2, 0x03}}));
    EXPECT_EQ(t.text("€½"), (std::vector<BiosKey>{{0xAB, 0x03}}));
    // Broken UTF-8 loses only the broken character.
    EXPECT_EQ(t.text("\xC3"
                     "x"),
              (std::vector<BiosKey>{{'x', 0x03}}));
}

TEST(WindowKeys, TheTextOfABiosKeyIsNotTypedAgain) {
    KeyTranslator t;
    EXPECT_EQ(t.key_down(SDL_SCANCODE_X, SDLK_x, KMOD_LALT).key, (BiosKey{0, 0x2D}));
    EXPECT_TRUE(t.text("x").empty()) << "Alt+X is not also an x";
    EXPECT_EQ(t.key_down(SDL_SCANCODE_X, SDLK_x, KMOD_NONE).kind, Kind::Text);
    EXPECT_EQ(t.text("x"), (std::vector<BiosKey>{{'x', 0x2D}}));
    // After losing the keyboard nothing is held: text from elsewhere (an input method) has
    // no scan code.
    t.key_down(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    t.reset();
    EXPECT_EQ(t.text("y"), (std::vector<BiosKey>{{'y', 0}}));
}

// Input methods, compose keys, on-screen keyboards (and xdotool, for a letter the keyboard map
// lacks) send text with no key press before it. Only the one text event right after a BIOS key's
// press is that key's own; text on its own is typed whatever key came before.
TEST(WindowKeys, TextWithoutAKeyPressIsTyped) {
    struct Event {
        enum { Down, Up, Text } what;
        SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
        SDL_Keycode sym = 0;
        uint16_t mod = KMOD_NONE;
        const char* text = "";
    };
    const auto down = [](SDL_Scancode code, SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
        return Event{Event::Down, code, sym, mod};
    };
    const auto text = [](const char* utf8) { return Event{Event::Text, {}, 0, 0, utf8}; };
    const Event up{Event::Up};
    const Event enter = down(SDL_SCANCODE_RETURN, SDLK_RETURN);
    const struct {
        const char* name;
        std::vector<Event> events;
        std::vector<BiosKey> typed;
    } cases[] = {
        {"after Enter", {enter, up, text("Ł"), text("ó")}, {{'L', 0}, {0xA2, 0}}},
        {"after Enter, still held", {enter, text("Łó")}, {{'L', 0}, {0xA2, 0}}},
        {"after F1 and Esc",
         {down(SDL_SCANCODE_F1, SDLK_F1), text("ầ"), down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
          text("ó")},
         {{'a', 0}, {0xA2, 0}}},
        // SDL sends no text for a control character: the next text is not Ctrl+C's.
        {"after Ctrl+C", {down(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), up, text("ó")}, {{0xA2, 0}}},
        {"after Ctrl alone",
         {down(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL), text("ó")},
         {{0xA2, 0}}},
        {"after Alt+X and its x",
         {down(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), text("x"), text("ó"), up, text("ź")},
         {{0xA2, 0}, {'z', 0}}},
        {"after a typed d",
         {down(SDL_SCANCODE_D, SDLK_d), text("d"), up, text("ź")},
         {{'d', 0x20}, {'z', 0}}},
    };
    for (const auto& c : cases) {
        KeyTranslator t;
        std::vector<BiosKey> typed;
        for (const Event& e : c.events) {
            if (e.what == Event::Down) t.key_down(e.code, e.sym, e.mod);
            if (e.what == Event::Up) t.key_up();
            if (e.what == Event::Text)
                for (BiosKey k : t.text(e.text)) typed.push_back(k);
        }
        EXPECT_EQ(typed, c.typed) << c.name;
    }
}

}  // namespace
