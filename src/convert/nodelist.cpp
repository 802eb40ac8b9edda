#include "convert/nodelist.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "entry/field_scan.h"
#include "entry/template.h"
#include "run/run_context.h"

namespace nodrix {

namespace {

constexpr int kNetStartAfterHost = 6;    // "Host," and the number
constexpr int kNetStartAfterRegion = 8;  // "Region," and the number
constexpr std::size_t kZoneKeywordLength = 5;  // "Zone,"

// A keyword, a number and a comma, as searched for in a line. It has room
// for a whole ShortText, so it is never cut (and then never found).
struct Needle {
  char text[ShortText::kCapacity + 8];
  std::size_t length = 0;

  void Set(std::string_view keyword, const ShortText& number) {
    std::memcpy(text, keyword.data(), keyword.size());
    std::memcpy(text + keyword.size(), number.bytes, number.length);
    length = keyword.size() + number.length;
    text[length++] = ',';
  }
  std::string_view View() const { return {text, length}; }
};

// The texts a line is searched for; they change only with a new net.
struct Needles {
  Needle host_selector;    // "Host," selector ","
  Needle region_selector;  // "Region," selector ","
  Needle host_net;         // "Host," net ","
  Needle region_net;       // "Region," net ","
};

void AimAtNet(const ShortText& net, Needles* needles) {
  needles->host_net.Set("Host,", net);
  needles->region_net.Set("Region,", net);
}

// A section header starts a new net: a pending separator line first, then
// the net number from the header's number field (the line is not cut).
void StartNet(RunContext* ctx, bool host, bool region, Needles* needles) {
  SectionSelector& s = ctx->Section;
  ShortText& net = ctx->Fields.Net;
  const ShortText& line = ctx->LineBuffer;
  if (s.PendingBlank) WriteLine(&ctx->Output, " ");
  s.PendingBlank = false;
  net.Clear();
  if (host) s.NetStart = kNetStartAfterHost;
  if (region) s.NetStart = kNetStartAfterRegion;
  for (std::size_t i = static_cast<std::size_t>(std::max(s.NetStart, 1)) - 1; i < line.length;
       ++i) {
    if (line.bytes[i] == ',') break;
    net.Append(line.bytes[i]);
  }
  AimAtNet(net, needles);
}

// With "00" a zone line is a section header too: its number is the zone
// and the net of the zone's own nodes, and the line itself is their node 0.
void StartZone(RunContext* ctx, Needles* needles) {
  SectionSelector& s = ctx->Section;
  EntryFields& f = ctx->Fields;
  if (s.PendingBlank) WriteLine(&ctx->Output, " ");
  s.PendingBlank = false;
  f.Zone.Clear();
  ScanFieldAt(ctx->LineBuffer, kZoneKeywordLength, &f.Zone);
  f.Net = f.Zone;
  AimAtNet(f.Net, needles);
  s.InTarget = true;
  s.NetStart = 0;
}

// Every line of the section is an entry: keyword, number, station,
// location, sysop's name. A section's header line is its node 0.
void WriteNode(RunContext* ctx) {
  EntryFields& f = ctx->Fields;
  SectionSelector& s = ctx->Section;
  ShortText& line = ctx->LineBuffer;
  ctx->AnyEntry = true;
  // The fields are taken by offset: the line is dropped once they are.
  std::size_t from = SkipFieldAt(line, 0);
  from = ScanFieldAt(line, from, &f.Node);
  if (s.NetStart == 0) {
    f.Node.Assign("0");
    s.NetStart = 1;
  }
  ScanNamesAt(line, from, &f);

  ShortText address;
  AppendNodeAddress(f, &address);
  BuildAliasLine(address, ctx->NodeTemplate, EntryKind::kNode, &f, &line);
  WriteLine(&ctx->Output, line);
  f.Node.Clear();
  f.FullName.Clear();
  f.Station.Clear();
  s.PendingBlank = true;
}

}  // namespace

void ConvertNodelist(RunContext* ctx) {
  SectionSelector& s = ctx->Section;
  EntryFields& f = ctx->Fields;
  ShortText& line = ctx->LineBuffer;
  const bool whole_list = ctx->Selector.Equals("00");
  Needles needles;
  needles.host_selector.Set("Host,", ctx->Selector);
  needles.region_selector.Set("Region,", ctx->Selector);

  WriteLine(&ctx->Output, " ");
  f.Zone.Assign("2");
  while (!AtEnd(&ctx->Input)) {
    ReadLine(&ctx->Input, &line);
    if (line.Empty() || line.StartsWith(";")) continue;
    const bool zone = line.StartsWith("Zone,");
    bool host = line.StartsWith("Host,");
    bool region = line.StartsWith("Region,");
    // A net ends where the next net, region or zone begins; a region where
    // the next region or zone begins.
    if (s.InTarget && !whole_list && (zone || region || (host && !s.RegionMode))) return;
    if (zone && whole_list) {
      StartZone(ctx, &needles);
      WriteNode(ctx);
      continue;
    }
    if (zone) {
      f.Zone.Clear();
      line.RemoveFront(kZoneKeywordLength);
      ScanField(&line, &f.Zone);
      host = line.StartsWith("Host,");
      region = line.StartsWith("Region,");
    }

    // Every needle opens with "Host," or "Region,": a line holding neither
    // is searched no further.
    const bool any_host = line.Contains("Host,");
    const bool any_region = line.Contains("Region,");
    const bool names_region = any_region && line.Contains(needles.region_selector.View());
    if ((any_host && line.Contains(needles.host_selector.View())) || names_region ||
        (host && (whole_list || s.RegionMode)) || (region && whole_list)) {
      if (names_region) s.RegionMode = true;
      StartNet(ctx, host, region, &needles);
    }
    if (!f.Net.Empty() && ((any_host && line.Contains(needles.host_net.View())) ||
                           (any_region && line.Contains(needles.region_net.View())))) {
      s.InTarget = true;
      s.NetStart = 0;
    }
    if (s.InTarget) WriteNode(ctx);
  }
}

}  // namespace nodrix
