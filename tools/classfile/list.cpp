// classfile list: a class file as CSV, every write checked.
#include <unistd.h>

#include "commands.h"
#include "csv.h"
#include "output.h"
#include "pc/quote.h"
#include "store.h"

namespace classfile {

int list_command(const Words& words) {
    Result<Parsed> parsed = parse_words(words, {}, {});
    if (!parsed || parsed->positional.size() != 1)
        return complain(parsed ? "list takes one class file" : parsed.error(), 2);
    const std::string& path = parsed->positional[0];
    // The shared lock is held until the command returns, so it covers the whole list.
    Result<std::unique_ptr<ClassFile>> file = open_class(path, Lock::shared, false);
    if (!file) return complain(file.error());
    Output out(STDOUT_FILENO);
    out.write(std::string(kHeader) + "\n");
    for (const roster::StudentRec& rec : (*file)->students) out.write(student_line(rec) + "\n");
    // Judged before the tail is looked at, because a list cut short, by a full disk for instance,
    // must not pass for a whole one.
    if (Status written = out.finish(); !written) {
        return complain("the list of " + pc::quoted(path) +
                        " was not written whole: " + written.error());
    }
    // The whole records are already listed by now. Status 1 still tells a calling script that the
    // file holds more than the list.
    if ((*file)->tail_bytes > 0) return complain(unlisted_tail(path, (*file)->tail_bytes));
    return 0;
}

}  // namespace classfile
