// The per-user data folder of a program, made on first use from the files the suite ships.
#pragma once
#include <filesystem>
#include <string>

namespace launcher {

// Makes `folder` from the regular files in `shipped` when `folder` does not exist yet (a missing
// `shipped` gives an empty folder). The copy is made beside it and renamed into place, so a folder
// is never half seeded and a folder or file that is there is never touched. Missing parents are
// made private to the user. False with a one-line reason in `error` when it cannot be made.
bool seed_folder(const std::filesystem::path& shipped, const std::filesystem::path& folder,
                 std::string& error);

}  // namespace launcher
