// classfile build: a class file made from a sheet, under roster's lock, after showing what
// changes and refusing to lose a student unless told to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "commands.h"
#include "pc/quote.h"
#include "plan.h"
#include "sheet.h"
#include "store.h"

namespace classfile {

namespace {

Result<std::string> read_whole(const std::string& path) {
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, so that
    // the check below can turn it away. Reading a regular file is not changed by it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Failure{"cannot read " + pc::quoted(path) + ": " + std::strerror(errno)};
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the answer is about the very file the
    // loop goes on to read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure{"cannot read " + pc::quoted(path) + ": it is not a regular file"};
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may set errno itself, so the cause of the failed read is kept before it.
            const int why = errno;
            ::close(fd);
            return Failure{"cannot read " + pc::quoted(path) + ": " + std::strerror(why)};
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace

// The sheet is judged before the class file is opened. In a real run one exclusive lock then spans
// reading the old students, planning and replacing them, so the plan shown is the change made.
int build_command(const Words& words) {
    Result<Parsed> parsed =
        parse_words(words, {"--dry-run", "--allow-removals", "--allow-empty", "--transliterate"},
                    {"--encoding"});
    if (!parsed || parsed->positional.size() != 2)
        return complain(parsed ? "build takes a sheet and a class file" : parsed.error(), 2);
    const std::string& csv_path = parsed->positional[0];
    const std::string& out_path = parsed->positional[1];
    SheetOptions options;
    options.transliterate = parsed->has("--transliterate");
    const std::string encoding = parsed->value("--encoding", "utf-8");
    if (encoding == "cp1252" || encoding == "windows-1252") {
        options.encoding = Encoding::cp1252;
    } else if (encoding != "utf-8" && encoding != "utf8") {
        return complain("--encoding takes utf-8 or cp1252, not " + pc::quoted(encoding), 2);
    }

    Result<std::string> bytes = read_whole(csv_path);
    if (!bytes) return complain(bytes.error());
    const SheetCheck check =
        check_sheet(*bytes, csv_path, out_path, options, parsed->has("--allow-empty"));
    // Errors are all printed, but only a refusal ends the build here.
    for (const std::string& error : check.errors) std::cerr << error << "\n";
    if (!check.refusal.empty()) return complain(check.refusal);

    const bool dry_run = parsed->has("--dry-run");
    // A dry run locks to read, and reads nothing where no class file is yet.
    std::unique_ptr<ClassFile> file;
    struct stat st {};
    // lstat does not follow links, so in a dry run a link to nowhere still goes to open_class. A
    // real run skips the test and has `file` set from here on.
    if (!dry_run || ::lstat(out_path.c_str(), &st) == 0) {
        Result<std::unique_ptr<ClassFile>> opened =
            open_class(out_path, dry_run ? Lock::shared : Lock::exclusive, !dry_run);
        if (!opened) return complain(opened.error());
        file = std::move(*opened);
    }
    // Stands in for the old students when a dry run finds no class file, so the plan is made
    // against an empty class.
    const std::vector<roster::StudentRec> none;
    const BuildPlan plan =
        plan_build(check, file ? file->students : none, file ? file->tail_bytes : 0, csv_path,
                   out_path, parsed->has("--allow-removals"));
    for (const std::string& change : plan.changes) std::cout << change << "\n";
    // Flushed so that the changes come before the notes when both streams go to one terminal.
    std::cout.flush();
    for (const std::string& note : plan.notes) std::cerr << "classfile: " << note << "\n";
    // Tested after the changes are printed, so the user sees what is being refused, and before the
    // dry run returns, so a dry run gives status 1 for a plan the real run would refuse.
    if (!plan.refusal.empty()) return complain(plan.refusal);
    if (dry_run) {
        std::cerr << "classfile: " << pc::quoted(out_path) << " would hold " << plan.summary
                  << "; nothing written (--dry-run)\n";
        return 0;
    }
    if (Status replaced = replace_class(*file, check.sheet.students); !replaced)
        return complain(replaced.error());
    std::cerr << "classfile: " << pc::quoted(out_path) << ": " << plan.summary << "\n";
    return 0;
}

}  // namespace classfile
