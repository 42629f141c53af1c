// A reference in Markdown written from the model of a command tree, for a
// project's documentation site: the same synopses, labels and descriptions
// as the help and the man page.
#pragma once

#include <string>

#include "../cmdline/define/definition.hpp"
#include "manpage.hpp"

namespace docs {

// The reference of the program `root.name`, as CommonMark that GitHub,
// GitLab and MkDocs (Python-Markdown) render alike:
//
// - one H1, the program, with its about text, its version, its usage, its
//   options and its global options; then "Commands", a list linking to
//   every visible command's section, depth first, with their about texts;
// - a section per visible command, its heading one level below its
//   parent's (H2 for `prog sub`, H3 for `prog group sub`, at most H6): its
//   long about text (else its about text), its usage, its arguments and
//   options (label, description: the long help text, else the help text,
//   with its default and possible values, or what it is when it has no
//   help text, and the options it cannot be given with), those under a
//   heading of their own in a list under it, its examples, and a list
//   linking to its subcommands' sections;
// - "Exit status", "Environment" (the variables arguments fall back on,
//   then those of `page`), "Examples" and "See also" as `page` gives them
//   (its title fields are not used).
//
// Hidden commands and aliases are left out, as help leaves them out. Links
// target the headings' own anchors when every heading's text is one that
// the three generate the same anchor for, and none is repeated; otherwise
// each command's heading carries an explicit `<a id="...">`.
//
// Texts are escaped so that they render as they read: no character of a
// help text makes markup, a word that is a web or mail address is a link
// ("<https://...>"), and control characters, line breaks and bytes that are
// not UTF-8 never reach the page (blanks, or U+FFFD).
// Lines are wrapped at 80 characters where they can be: code blocks show
// usage lines (continued under their first argument) and examples as they
// are. No line ends in a space.
std::string markdown(const cmdline::Command& root, const ManPage& page);

}  // namespace docs
