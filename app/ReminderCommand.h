#pragma once

#include <QStringList>
#include <QTextStream>

namespace vv {
class Connection;
}

namespace vv::app {

// `reminders [--date YYYY-MM-DD] [--operator ID]`: prints the three start-up reminder lists
// as the start-up checks compute them on that date (default: today by the server clock), for
// that operator's rights (default 0, the administrator): only the lists whose command the
// operator may run, each limited to his units for that command. Sections in start-up order, each
// headed by its window caption, then one line per person: the window's columns separated by tabs,
// dates as yyyy-MM-dd. No-notify files do not apply. Returns the exit code; usage errors are one
// line on err and give 2.
int runReminders(Connection& conn, const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace vv::app
