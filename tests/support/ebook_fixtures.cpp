/*
 * Makes e-book test data in memory, with no disk access in this code. An EPUB flows one way: a
 * layout is turned into a package document and a table of contents, these join the chapters in a
 * list of entries, and libzip packs that list into a byte string. The novel generator sits on top
 * and writes each paragraph twice from one seed, so its EPUB and Markdown forms carry the same
 * words. The functions share no mutable state, so equal arguments give equal text.
 */
#include "support/ebook_fixtures.h"

#include <zip.h>

#include <cstdio>
#include <stdexcept>

namespace quire::testing {

namespace {

// Works in one pass over the input, so an ampersand that it adds is never escaped again.
// Apostrophes are left alone, so attribute values built from the result must stand in double
// quotes. Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Each list item stays open until the next entry shows whether it nests inside. For levels 1, 2, 1
// the second entry opens a list within the first item; the third closes its item, then that list
// and the first item. Levels start at 1, and an empty table gives a heading with no list.
std::string NavDocument(const std::vector<EpubTocEntry>& toc) {
  std::string list;
  int depth = 0;
  for (const EpubTocEntry& e : toc) {
    if (e.level > depth) {
      for (; depth < e.level; ++depth)
        list += "<ol>";
    } else {
      list += "</li>";
      for (; depth > e.level; --depth)
        list += "</ol></li>";
    }
    list += "<li><a href=\"" + Escaped(e.target) + "\">" + Escaped(e.label) + "</a>";
  }
  for (; depth > 0; --depth)
    list += "</li></ol>";
  return Xhtml("<nav epub:type=\"toc\" id=\"toc\"><h1>Contents</h1>" + list + "</nav>");
}

// Here nesting needs no list elements: a point stays open while deeper entries follow. For levels
// 1, 2, 1 the third entry closes two points before opening its own. The depth equals the number of
// open points only while levels deepen one step at a time.
std::string NcxDocument(const std::vector<EpubTocEntry>& toc) {
  std::string map;
  int depth = 0, order = 0;
  for (const EpubTocEntry& e : toc) {
    for (; depth >= e.level; --depth)
      map += "</navPoint>";
    depth = e.level;
    const std::string number = std::to_string(++order);
    map += "<navPoint id=\"p" + number + "\" playOrder=\"" + number + "\"><navLabel><text>" +
           Escaped(e.label) + "</text></navLabel><content src=\"" + Escaped(e.target) + "\"/>";
  }
  for (; depth > 0; --depth)
    map += "</navPoint>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><head/>"
         "<docTitle><text>T</text></docTitle><navMap>" +
         map + "</navMap></ncx>\n";
}

// Chapters get the ids c1, c2 and so on by position, and the spine refers to them by these. A
// chapter kept out of the archive is still listed in both places, while extra entries are not
// listed at all.
std::string Package(const EpubLayout& layout) {
  std::string metadata = "<dc:identifier id=\"id\">urn:uuid:0</dc:identifier>";
  if (!layout.title.empty()) metadata += "<dc:title>" + Escaped(layout.title) + "</dc:title>";
  for (const std::string& c : layout.creators)
    metadata += "<dc:creator>" + Escaped(c) + "</dc:creator>";
  std::string manifest =
      layout.version == 3
          ? "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
            "properties=\"nav\"/>"
          : "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>";
  std::string spine;
  for (size_t i = 0; i < layout.chapters.size(); ++i) {
    const std::string id = "c" + std::to_string(i + 1);
    manifest += "<item id=\"" + id + "\" href=\"" + Escaped(layout.chapters[i].path) +
                "\" media-type=\"" + layout.chapters[i].mediaType + "\"/>";
    spine += "<itemref idref=\"" + id + "\"/>";
  }
  for (const std::string& id : layout.spineIds)
    spine += "<itemref idref=\"" + id + "\"/>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package "
         "xmlns=\"http://www.idpf.org/2007/opf\" "
         "version=\"" +
         std::to_string(layout.version) +
         ".0\" unique-identifier=\"id\"><metadata "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" +
         metadata + "</metadata><manifest>" + manifest + "</manifest><spine" +
         (layout.version == 2 ? " toc=\"ncx\"" : "") + ">" + spine + "</spine></package>\n";
}

// Deterministic words for the novel's paragraphs.
std::string Paragraph(int seed, bool markdown) {
  static const char* const kWords[] = {"the", "keeper", "walked",  "along",  "shore",   "lamp",
                                       "of",  "storm",  "quietly", "waves",  "harbour", "night",
                                       "and", "ship",   "light",   "turned", "over",    "rocks"};
  std::string text;
  // Unsigned arithmetic wraps, so a seed always yields the same words. Seed 0 starts at state 1;
  // the first step gives 1103527590, whose upper half is 16838, and 16838 % 18 = 8 picks
  // "quietly". The upper bits are used because the low bits of such a generator repeat quickly.
  unsigned state = static_cast<unsigned>(seed) * 2654435761u + 1;
  for (int w = 0; w < 90; ++w) {
    state = state * 1103515245u + 12345u;
    std::string word = kWords[(state >> 16) % (sizeof kWords / sizeof *kWords)];
    // True for words 5, 42 and 79, so both forms stress the same three words.
    if (w % 37 == 5) word = markdown ? "*" + word + "*" : "<em>" + word + "</em>";
    text += (w == 0 ? "" : " ") + word;
  }
  return text + ".";
}

}  // namespace

std::string ZipBytes(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // Closing the archive gives up one reference to the buffer; this extra one keeps it alive to be
  // read back below.
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("libzip cannot make an archive");
  for (const ZipEntry& e : entries) {
    // The bytes are not copied, so the entries must outlive the close, which is when they are
    // read.
    zip_source_t* data = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    // A name already in the archive is refused too, so duplicate entries end here.
    if (index < 0) throw std::runtime_error("libzip cannot add " + e.name);
    if (e.stored)
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("libzip cannot write the archive");
  std::string bytes;
  if (zip_source_open(buffer) == 0) {
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

// Both arguments go in as markup, unescaped, so callers must pass well-formed fragments.
std::string Xhtml(const std::string& body, const std::string& head) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>t</title>" +
         head + "</head><body>" + body + "</body></html>\n";
}

std::string EpubBytes(const EpubLayout& layout) {
  // The EPUB container format wants mimetype as the first entry, uncompressed.
  std::vector<ZipEntry> entries = {
      {"mimetype", "application/epub+zip", true},
      {"META-INF/container.xml",
       "<?xml version=\"1.0\"?><container version=\"1.0\" "
       "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
       "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
       "</rootfiles></container>"},
      {"OEBPS/content.opf", Package(layout)}};
  entries.push_back(layout.version == 3 ? ZipEntry{"OEBPS/nav.xhtml", NavDocument(layout.toc)}
                                        : ZipEntry{"OEBPS/toc.ncx", NcxDocument(layout.toc)});
  for (const EpubChapter& c : layout.chapters)
    if (c.inArchive) entries.push_back({"OEBPS/" + c.path, c.content});
  entries.insert(entries.end(), layout.extra.begin(), layout.extra.end());
  return ZipBytes(entries);
}

Novel GeneratedNovel(int parts, int chapters, int paragraphs) {
  EpubLayout layout;
  layout.title = "The Lighthouse Keeper";
  Novel novel;
  novel.markdown = "# The Lighthouse Keeper\n\n";
  int seed = 0;
  for (int p = 1; p <= parts; ++p) {
    const std::string part = "Part " + std::to_string(p);
    novel.markdown += "## " + part + "\n\n";
    for (int c = 1; c <= chapters; ++c) {
      const std::string chapter = "Chapter " + std::to_string(p) + "." + std::to_string(c);
      const std::string path = "part" + std::to_string(p) + "_" + std::to_string(c) + ".xhtml";
      // A part has no document of its own: its entry points to its first chapter's file and must
      // precede that chapter's entry to become its parent.
      if (c == 1) layout.toc.push_back({1, part, path});
      layout.toc.push_back({2, chapter, path + "#c"});
      std::string body = c == 1 ? "<h2>" + part + "</h2>" : "";
      body += "<h3 id=\"c\">" + chapter + "</h3>";
      novel.markdown += "### " + chapter + "\n\n";
      // The seed runs on across chapters, so paragraphs differ in seed throughout the book: 2
      // parts of 3 chapters of 4 paragraphs use 0 to 23.
      for (int n = 0; n < paragraphs; ++n, ++seed) {
        body += "<p>" + Paragraph(seed, false) + "</p>\n";
        novel.markdown += Paragraph(seed, true) + "\n\n";
      }
      layout.chapters.push_back({path, Xhtml(body)});
      novel.textBytes += layout.chapters.back().content.size();
    }
  }
  novel.epub = EpubBytes(layout);
  return novel;
}

std::string Windows1251(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    // Stays 0 for a stray continuation byte, a four-byte lead or a sequence cut off by the end of
    // the text, and so reaches the throw below.
    unsigned c = 0;
    if (b >= 0xC0 && b < 0xE0 && i + 1 < utf8.size()) {
      c = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
    } else if (b >= 0xE0 && b < 0xF0 && i + 2 < utf8.size()) {
      c = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
          (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      i += 2;
    }
    if (c == 0xAB || c == 0xBB) {
      out.push_back(static_cast<char>(c));
    } else if (c == 0x2014) {
      out.push_back('\x97');
    } else if (c == 0x401) {
      out.push_back('\xA8');
    } else if (c == 0x451) {
      out.push_back('\xB8');
    } else if (c >= 0x410 && c <= 0x44F) {
      // The 64 letters lie in the same order in both sets: D0 9F decodes to 0x41F and becomes
      // 0xCF. The two letters handled above fall outside this run.
      out.push_back(static_cast<char>(0xC0 + (c - 0x410)));
    } else {
      throw std::invalid_argument("no windows-1251 form here for U+" + std::to_string(c));
    }
  }
  return out;
}

}  // namespace quire::testing
