// Memo text layout: memo layouts per second (font, options, LayoutText and GetTextHeight) for
// 1,000 and 10,000 memos (a pool of 1,000 texts taken in turn) of mixed tags and wrapping at two
// widths, beside the banded library's MeasureWrappedText on the same texts without tags, in the
// same run; and the peak resident memory after each count, which must stay flat as the count grows.
// Run by hand (bench_text_layout); it asserts nothing.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "banded/RLReport_Text.h"
#include "platform/rtl/CodePages.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxUnicodeUtils.h"

using namespace banded;
using namespace report;

namespace {

struct TMemo {
  std::u16string Tagged;
  std::string Plain;
  int Width;
};

const char* const Words[] = {"Cliente", "valor",     "total",      "pedido",   "entrega", "nota",
                             "fiscal",  "pagamento", "vencimento", "desconto", "juros",   "multa"};

// Memo i: three to forty words, some in bold, italic or red, wrapped at 120 or 320 pixels.
TMemo MakeMemo(int i) {
  TMemo memo;
  memo.Width = i % 2 ? 120 : 320;
  const int words = 3 + (i * 7) % 38;
  for (int w = 0; w < words; ++w) {
    const std::string word = Words[(i + w * 5) % 12];
    if (w > 0) {
      memo.Tagged += u' ';
      memo.Plain += ' ';
    }
    memo.Plain += word;
    const std::u16string wide = AnsiToWide(word);
    switch ((i + w) % 9) {
      case 0:
        memo.Tagged += u"<b>" + wide + u"</b>";
        break;
      case 3:
        memo.Tagged += u"<i>" + wide + u"</i>";
        break;
      case 6:
        memo.Tagged += u"<font color=\"#FF0000\">" + wide + u"</font>";
        break;
      default:
        memo.Tagged += wide;
        break;
    }
  }
  return memo;
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// count memos taken in turn from the pool, so that the texts' own memory stays the same.
double OurRate(TvdxDrawText& layout, const std::vector<TMemo>& pool, int count, const TFont& font,
               double& heights) {
  TWideStrings lines;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    const TMemo& memo = pool[size_t(i) % pool.size()];
    TvdxDrawText::Acquire();
    layout.UseFont(font);
    layout.SetLayoutOptions(true, true, false, false, true, true, 0);
    const TRect rect{0, 0, memo.Width, 10000};
    layout.SetScaleAndRects(1, 1, 1, rect, rect);
    layout.SetSpacings(0, 0, 2);
    lines.Clear();
    lines.Add(memo.Tagged);
    layout.LayoutText(lines);
    heights += layout.GetTextHeight();
    TvdxDrawText::Release();
  }
  return count / Seconds(start);
}

double PeerRate(const std::vector<TMemo>& pool, int count, const TFont& font, double& heights) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    const TMemo& memo = pool[size_t(i) % pool.size()];
    heights += MeasureWrappedText(memo.Plain, font, memo.Width).cy;
  }
  return count / Seconds(start);
}

}  // namespace

int main() {
  TFont font;
  font.SetPixelsPerInch(96);
  font.SetName("Arial");
  font.SetSize(10);
  std::printf("%-8s %14s %14s %7s %12s\n", "memos", "ours/s", "peer/s", "ratio", "peak_rss_kb");
  std::vector<TMemo> pool;
  for (int i = 0; i < 1000; ++i) pool.push_back(MakeMemo(i));
  // One untimed pass each loads the fonts and fills both sides' width caches.
  double warm = 0;
  // The layout object lives on as the shared one does.
  TvdxDrawText layout;
  OurRate(layout, pool, int(pool.size()), font, warm);
  PeerRate(pool, int(pool.size()), font, warm);
  for (int count : {1000, 10000}) {
    double ourHeights = 0;
    double peerHeights = 0;
    const double ours = OurRate(layout, pool, count, font, ourHeights);
    const double peer = PeerRate(pool, count, font, peerHeights);
    std::printf("%-8d %14.0f %14.0f %7.2f %12ld\n", count, ours, peer, ours / peer,
                PeakResidentKilobytes());
    std::printf("         mean height: ours %.1f px, peer %.1f px\n", ourHeights / count,
                peerHeights / count);
  }
  return 0;
}
