#include "convert/point_list.h"

#include <cstring>

#include "entry/field_scan.h"
#include "entry/template.h"
#include "run/run_context.h"

namespace nodrix {

namespace {

// Appends the bytes of `line` before `stop` to `field` and removes them
// and `stop`. Without `stop`, appends the whole line and reports false.
bool TakeUntil(unsigned char stop, ShortText* line, ShortText* field) {
  const void* hit = std::memchr(line->bytes, stop, line->length);
  if (hit == nullptr) {
    field->Append(*line);
    return false;
  }
  const std::size_t end =
      static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - line->bytes);
  field->Append(line->bytes, end);
  line->RemoveFront(end + 1);
  return true;
}

// "Boss," zone ':' net '/' node. The node is kept when no '/' follows.
void TakeBoss(RunContext* ctx) {
  EntryFields& f = ctx->Fields;
  ShortText& line = ctx->LineBuffer;
  WriteLine(&ctx->Output, " ");
  f.Zone.Clear();
  f.Net.Clear();
  line.RemoveFront(5);
  TakeUntil(':', &line, &f.Zone);
  if (TakeUntil('/', &line, &f.Net)) {
    f.Node.Clear();
    f.Node.Append(line);
  }
}

// "Point," number, station, location, sysop's name, further fields.
void WritePoint(RunContext* ctx) {
  EntryFields& f = ctx->Fields;
  ShortText& line = ctx->LineBuffer;
  ctx->AnyEntry = true;
  // The fields are taken by offset, after "Point,": the line is dropped
  // once they are.
  const std::size_t from = ScanFieldAt(line, 6, &f.Point);
  ScanNamesAt(line, from, &f);

  ShortText address;
  AppendNodeAddress(f, &address);
  address.Append('.');
  address.Append(f.Point);
  BuildAliasLine(address, ctx->PointTemplate, EntryKind::kPoint, &f, &line);
  WriteLine(&ctx->Output, line);
  f.Point.Clear();
  f.FullName.Clear();
  f.Station.Clear();
}

}  // namespace

void ConvertPointList(RunContext* ctx) {
  ShortText& line = ctx->LineBuffer;
  while (!AtEnd(&ctx->Input)) {
    ReadLine(&ctx->Input, &line);
    if (line.StartsWith(";")) continue;
    // What is left of a boss line after its '/' may itself be a point line.
    if (line.StartsWith("Boss,")) TakeBoss(ctx);
    if (line.StartsWith("Point,")) WritePoint(ctx);
  }
}

}  // namespace nodrix
