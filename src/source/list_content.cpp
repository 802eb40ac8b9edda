/*
 * Judges a list by its first bytes and holds them back until they pass. The first Read fills
 * ahead_ through ReadAhead and has CheckListContent look at it; later reads empty ahead_ first and
 * then go straight to list_. A refusal fails the source before a byte is given, while a failure of
 * list_ skips the check and comes out after the bytes read so far.
 */
#include "source/list_content.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "bytes/ascii_case.h"
#include "bytes/text_bytes.h"

namespace nodrix {

namespace {

// What a page of markup opens with, and the refusal of one.
struct PageOpening {
  // OpensWithIgnoringCase lowers just the list's bytes, so a capital letter here would never
  // match.
  std::string_view opening;  // lower case
  std::string_view refusal;
};

constexpr std::string_view kHtmlPage = "it is an HTML page, not a list: a download that failed?";
constexpr std::string_view kXmlPage = "it is an XML page, not a list: a download that failed?";

// The tags are left open so that attributes may follow, as in "<html lang=en>".
constexpr PageOpening kPageOpenings[] = {
    {"<!doctype html", kHtmlPage}, {"<html", kHtmlPage}, {"<head", kHtmlPage},
    {"<body", kHtmlPage},          {"<?xml", kXmlPage},
};

bool IsBlank(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == kCr || byte == kLf || byte == '\f' || byte == '\v';
}

// True when `bytes` open with `lower`, a text in lower case, in any case.
bool OpensWithIgnoringCase(std::span<const unsigned char> bytes, std::string_view lower) {
  // Too few bytes are no match, so a page cut at "<!DOCTYPE ht" passes; the test also keeps
  // bytes[i] in range.
  if (bytes.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (AsciiLower(bytes[i]) != static_cast<unsigned char>(lower[i])) return false;
  return true;
}

// `first` from its first byte that is no blank, after a byte-order mark.
std::span<const unsigned char> AfterMarkAndBlanks(std::span<const unsigned char> first) {
  // The mark goes first: its bytes are no blanks and would stop the search below at once.
  if (OpensWithByteOrderMark(first.data(), first.size()))
    first = first.subspan(sizeof kByteOrderMark);
  const auto text =
      std::find_if(first.begin(), first.end(), [](unsigned char b) { return !IsBlank(b); });
  return first.subspan(static_cast<std::size_t>(text - first.begin()));
}

}  // namespace

// Pages are looked for before NUL bytes, so a page that holds one is still called a page. The
// offset named counts from the start of `first`, mark and blanks included.
Status CheckListContent(std::span<const unsigned char> first) {
  const std::span<const unsigned char> text = AfterMarkAndBlanks(first);
  for (const PageOpening& page : kPageOpenings)
    if (OpensWithIgnoringCase(text, page.opening)) return Status::Refused(page.refusal);
  for (std::size_t at = 0; at < first.size() && first[at] != kCtrlZ; ++at) {
    if (first[at] == 0) {
      return Status::Refused("it holds binary data (a NUL byte at offset " + std::to_string(at) +
                             "), not a list");
    }
  }
  return Status::Ok();
}

std::size_t ListContentSource::Read(unsigned char* buffer, std::size_t count) {
  if (!status().ok()) return 0;
  if (!checked_ && !ReadAhead()) return 0;
  // A read never joins both sources: asked for 65536 bytes with 4096 ahead, it gives 4096, and the
  // next call reads list_.
  if (given_ < ahead_size_) {
    const std::size_t n = std::min(count, ahead_size_ - given_);
    std::memcpy(buffer, ahead_.data() + given_, n);
    given_ += n;
    return n;
  }
  const std::size_t n = list_->Read(buffer, count);
  // A failure met in ReadAhead surfaces here as well, which needs list_ to give 0 again and keep
  // its status.
  if (n == 0 && !list_->status().ok()) return Fail(list_->status());
  return n;
}

bool ListContentSource::ReadAhead() {
  checked_ = true;
  // A source may give fewer bytes than asked: in pieces of 7, 4096 bytes take 586 reads.
  while (ahead_size_ < ahead_.size()) {
    const std::size_t n = list_->Read(ahead_.data() + ahead_size_, ahead_.size() - ahead_size_);
    if (n == 0) break;
    ahead_size_ += n;
  }
  // The list's own failure comes after the bytes it gave.
  if (!list_->status().ok()) return true;
  const Status content = CheckListContent({ahead_.data(), ahead_size_});
  if (content.ok()) return true;
  Fail(content);
  return false;
}

}  // namespace nodrix
