// The per-user data folder of a program, made on first use from the files the suite ships, and
// the sample data put into it when the user asks.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace launcher {

// Makes `folder` from the regular files in `shipped` when `folder` does not exist yet (a missing
// `shipped` gives an empty folder). The copy is made beside it and renamed into place, so a folder
// is never half seeded and a folder or file that is there is never touched. Missing parents are
// made private to the user. False with a one-line reason in `error` when it cannot be made.
bool seed_folder(const std::filesystem::path& shipped, const std::filesystem::path& folder,
                 std::string& error);

// Puts the files of `sample` into `folder` (made first from `shipped` as seed_folder makes it)
// and returns their names. Refused, naming them, when the folder holds a file of any of those
// names (matched without regard to case, as the programs match them): sample data never mixes
// with a user's own. All the files or none: each is copied by a new name and linked into place,
// never over a file that appeared meanwhile. An empty list with a one-line reason in `error`
// when refused or failed.
std::vector<std::string> fill_sample(const std::filesystem::path& sample,
                                     const std::filesystem::path& shipped,
                                     const std::filesystem::path& folder, std::string& error);

}  // namespace launcher
