// The file's object layer: offsets counted from where the document starts, deflated spans that
// inflate back whole at every size, and both forms of the cross-reference section.
#include <gtest/gtest.h>

#include <string>

#include "platform/pdf/PdfEmitter.h"
#include "platform/pdf/PdfObjects.h"
#include "platform/rtl/Streams.h"
#include "support/TestTools.h"

namespace {

// A span within one piece is deflated whole, a longer one in pieces through the stream; both
// come back as written, and the emitter's position counts every byte after the document's start.
TEST(PdfEmitter, CountsEveryByteAndDeflatesSpansOfEverySize) {
  for (const size_t size : {size_t(0), size_t(10), pdf::TPdfEmitter::FlushSize - 1,
                            pdf::TPdfEmitter::FlushSize * 3 + 17}) {
    SCOPED_TRACE(size);
    TStringStream stream;
    stream.WriteBuffer("head", 4);
    std::string plain;
    for (size_t i = 0; i < size; ++i) plain += char('a' + (i * i + i / 7) % 26);
    int64_t length = 0;
    {
      pdf::TPdfEmitter out(stream, stream.Position());
      out.Line("%PDF").Int(-12).Text(" ").Real(0.126, 2).Text(" ").Ref(3).Line();
      EXPECT_EQ(out.Position(), 4 + 6 + 16);
      out.BeginDeflate();
      for (size_t at = 0; at < plain.size(); at += 1000) {
        out.Text(std::string_view(plain).substr(at, 1000));
        out.MaybeFlush();
      }
      length = out.EndDeflate();
      out.WriteDeflated();
      EXPECT_EQ(out.Position(), 26 + length);
      out.Flush();
    }
    const std::string written = stream.DataString();
    EXPECT_EQ(written.substr(0, 26), "head%PDF\r\n-12 0.13 3 0 R\r\n");
    ASSERT_EQ(written.size(), size_t(26 + length));
    EXPECT_EQ(ZlibInflate(written.substr(26)), plain);
  }
  EXPECT_EQ(ZlibInflate(pdf::Deflate("stream data")), "stream data");
}

TEST(PdfObjectTable, WritesATableOfTwentyByteLinesAndStreamRowsInTheFewestBytes) {
  pdf::TPdfObjectTable objects;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(objects.New(), i + 1);
  objects.Place(1, 15);
  objects.Place(2, 70000);
  objects.Pack(3, 2, 300);
  EXPECT_EQ(objects.Offset(2), 70000);

  TStringStream stream;
  {
    pdf::TPdfEmitter out(stream);
    pdf::TPdfObjectTable placed;
    placed.Place(placed.New(), 15);
    placed.Place(placed.New(), 1234567890);
    placed.WriteTable(out);
    const pdf::TPdfObjectTable::TStreamLayout layout = objects.StreamLayout();
    EXPECT_EQ(layout.Widths[0], 3);  // 70000
    EXPECT_EQ(layout.Widths[1], 2);  // index 300
    EXPECT_EQ(layout.Row(), 6u);
    objects.WriteStreamRows(out, layout);
    out.Flush();
  }
  EXPECT_EQ(stream.DataString(),
            std::string("xref\r\n0 3\r\n0000000000 65535 f\r\n0000000015 00000 n\r\n"
                        "1234567890 00000 n\r\n") +
                std::string("\0\0\0\0\0\0"
                            "\1\0\0\x0F\0\0"
                            "\1\x01\x11\x70\0\0"
                            "\2\0\0\x02\x01\x2C",
                            24));
}

}  // namespace
