// The help's text, in Russian: every command of the form with its shortcut,
// what each column of the pass table means and how a chart zooms and pans.
// One list of sections, made from the form's command registry, is rendered
// twice: as HTML for the help window and as Markdown for the user's guide
// (docs/guide.md holds it between its help markers, rewritten by
// scripts/update_guide_help.sh), so the two never disagree.
#pragma once

#include <QString>

namespace zevlon {

class CommandRegistry;

// The help as HTML, from the registry's commands of the moment, as the help
// window shows it.
QString HelpText(const CommandRegistry& registry);
// The same help as Markdown, as the user's guide holds it.
QString HelpMarkdown(const CommandRegistry& registry);

}  // namespace zevlon
