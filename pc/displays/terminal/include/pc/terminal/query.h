// What the terminal display asks the terminal at start, and the answers: whether it can hold
// back drawing until a frame is complete (synchronized output, DEC mode 2026), and whether it
// shows pictures as sixels (device attributes) or through the kitty graphics protocol. Pure:
// the display writes the question and feeds the bytes that come back.
#pragma once
#include <string>
#include <string_view>

namespace pc::display {

// The questions, ending in the primary device attributes, which every terminal answers. The
// kitty graphics question is left out for `term` of the tmux and screen families, which take
// any APC string for a new title.
std::string terminal_questions(std::string_view term);

struct TermAnswers {
    bool complete = false;      // the device attributes came back: no other answer follows
    bool synchronized = false;  // DEC mode 2026
    bool sixel = false;         // device attribute 4
    bool kitty_graphics = false;
};

// Takes the answers out of `bytes` (what the terminal sent since the questions) into `answers`
// and returns the rest, keys typed meanwhile, in their order; an unfinished answer at the end
// stays in `bytes` for more to come.
std::string take_answers(std::string& bytes, TermAnswers& answers);

}  // namespace pc::display
