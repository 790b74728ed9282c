// An INI text that can be read and edited without disturbing the rest.
//
// The text is indexed lazily and read only where it is looked at: a read
// looks only at the section it names, from its end, so the five keys and
// the last days of a log of any length cost the same. A document over a
// file reader keeps none of the text it has not looked at until the first
// edit, which takes the whole text in. Edits are kept beside the text and
// the file is written as the kept text with the changed lines spliced in:
// every other byte (comments, blank lines, odd lines, line endings, a
// byte-order mark) stays as it was.
//
// Names match without regard to ASCII case and a value may be quoted, as
// other INI writers do it; where a section or a key occurs more than once,
// the last occurrence counts. A rewritten line keeps its own spelling (key,
// spacing, quotes, a comment after a number); a new key goes after the last
// key of its section, a new section to the end, both spelled as given.
// A line ends with LF, CRLF or a CR alone (as classic Mac editors write).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/file_system.h"
#include "core/kept_text.h"

namespace corevia {

class ini_document {
 public:
  ini_document() = default;
  static ini_document parse(std::string_view text) { return adopt(std::string(text)); }
  // The same, keeping `text` itself rather than a copy.
  static ini_document adopt(std::string&& text);
  // A document over a file, read where it is looked at.
  static ini_document over(std::unique_ptr<file_reader> reader);

  // The value of a key, unquoted; nullopt when the section or key is missing.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // The text after '=', trimmed, quotes and all.
  std::optional<std::string> raw(std::string_view section, std::string_view key) const;
  // The value as a number is spelled in it: unquoted, and without a
  // "; comment" that follows the number after a blank.
  std::optional<std::string> number_text(std::string_view section, std::string_view key) const;
  // The names of the keys a section holds, as spelled, in no set order;
  // a key may be named more than once.
  std::vector<std::string> keys(std::string_view section) const;

  // Sets a key, creating the section and key when missing. A value that
  // would not read back as it is (surrounding blanks, line breaks, quotes)
  // is written quoted.
  void set(std::string_view section, std::string_view key, std::string_view value);

  // The whole text as it would be written, in order; the views point into
  // this document and stay valid until it changes. This takes the whole
  // kept text in; parts() does not.
  std::vector<std::string_view> pieces() const;
  // The same as runs of the file read (to be copied from it, not read)
  // and the changed lines between them.
  std::vector<write_part> parts() const;
  // The document of the file the parts were written to, over `reader`:
  // it knows where each section starts without reading the file again.
  // Should the file not be that text (another size), it is read afresh.
  ini_document rebased(std::unique_ptr<file_reader> reader) const;
  // The same over the text written, held in memory.
  ini_document rebased(std::string&& text) const;
  // Where each section starts, as a text to keep beside the file; empty
  // when that is not known yet.
  std::string index_text() const;
  // Takes an index_text() made for this same file, after checking each
  // header where it says; false, and nothing taken, when it does not fit.
  bool adopt_index(std::string_view text);
  bool indexed() const { return indexed_; }
  // Changes when the document learns more of the file's layout.
  unsigned learned() const { return learned_; }
  std::size_t size() const { return text_.size(); }
  // The file it reads from, while it reads from one.
  std::optional<file_identity> source() const {
    return text_.reader() ? text_.reader()->identity() : std::nullopt;
  }
  // False once the file read was written in place after it was opened.
  bool source_unchanged() const { return !text_.reader() || text_.reader()->unchanged(); }
  std::string serialize() const;
  // The text as it was read, before any edit.
  const std::string& original() const;
  bool edited() const { return !replaced_.empty() || !inserted_.empty() || !appended_.empty(); }
  // False when the file shrank while it was being read: what was read is
  // not the file as it was, and must not be written back.
  bool intact() const { return text_.intact(); }

  // Reads the file in windows of this many bytes (tests make it small).
  void set_window(std::size_t bytes) { text_.set_window(bytes); }

 private:
  struct block {  // one [section] of the kept text and the lines up to the next
    std::size_t header_begin, body_begin, end;
    // The highest key that is a whole number, once a lookup that missed
    // learned it (-1: none; -2: not known): a log's next day is then
    // known to be missing without another scan.
    mutable long long top = -2;
  };
  struct added_line {
    std::string text;  // without its line ending
  };
  struct added_block {
    std::string name;    // lower case
    std::string header;  // "[Name]"
    std::vector<added_line> lines;
  };
  // Where a key's line is: a line of the kept text (by its first byte), or
  // a line added at an offset of it, or a line of an added section.
  struct spot {
    enum class in { text, inserted, appended } where;
    std::size_t at = 0;     // text: line start; inserted: insertion offset; appended: block
    std::size_t index = 0;  // inserted, appended: line in the list
  };

  void index() const;
  // The written text: its parts, where each kept run and each line start
  // of the kept text went, and where each added section's header went.
  struct layout {
    std::vector<write_part> parts;
    struct kept_run {
      std::size_t old_at, new_at, count;
    };
    std::vector<kept_run> kept;
    std::map<std::size_t, std::size_t> starts;                // old offset -> new, of the first part there
    std::vector<std::size_t> appended_at;
    std::size_t size = 0;
    bool headers_added = false;  // an added line that reads as a header
  };
  layout lay_out() const;
  ini_document rebased_onto(kept_text text) const;
  // Notes a header line of the kept text: `content` is the line from
  // `begin` without its ending, `next` where the line after it starts.
  void note_line(std::size_t begin, std::string_view content, std::size_t next) const;
  std::optional<spot> find(std::string_view section, std::string_view key) const;
  // The last line of `b` whose text `pred` accepts: its start and the start
  // of the line after it.
  template <typename Pred>
  std::optional<std::pair<std::size_t, std::size_t>> last_line(const block& b, Pred pred) const;
  std::optional<spot> find_in_text(const block& b, std::string_view key) const;
  std::string line_at(const spot& s) const;
  // Where a new key of block `b` goes: after the last key line of its body.
  std::size_t insertion_offset(const block& b) const;
  // The highest whole-number key of the kept lines of `b` (see block::top).
  long long top_of(const block& b) const;
  std::size_t line_end(std::size_t begin) const;  // end of the line's content
  // Where the next line starts, after the ending at `content_end`.
  std::size_t line_after(std::size_t content_end) const;
  // The end of the content of the line before `next` (a line start), and
  // the start of the line whose content ends at `content_end`; neither
  // before `low`.
  std::size_t content_end_before(std::size_t next, std::size_t low) const;
  std::size_t line_begin(std::size_t content_end, std::size_t low) const;

  explicit ini_document(kept_text text);

  kept_text text_;
  std::string_view eol_ = "\n";  // ending of lines this document adds

  mutable bool indexed_ = false;
  mutable unsigned learned_ = 0;
  mutable std::vector<block> blocks_;
  mutable std::unordered_map<std::string, std::vector<std::size_t>> sections_;  // lower-case name

  std::map<std::size_t, std::string> replaced_;  // line start -> its new content
  std::map<std::size_t, std::vector<added_line>> inserted_;
  std::vector<added_block> appended_;
  std::map<std::pair<std::string, std::string>, spot> added_;  // lower-case section, key
};

// Quoting of string values, so any text reads back unchanged.
std::string quote_ini_value(std::string_view value, bool always = false);
std::string unquote_ini_value(std::string_view raw);

}  // namespace corevia
