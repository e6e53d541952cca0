// The prepared-page store: one XML document rooted at "preparedreport" that holds every prepared
// page as elements named by the aliases of source objects (copies of the template's objects)
// with only the attributes that differ from them, plus the source pages the pages are rebuilt
// from. It draws pages, answers the preview's mouse, saves and loads prepared reports (".vp3"),
// prints the pages through the printer layer and walks them into an export filter.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/ui/Mouse.h"
#include "report/engine/vdxOutline.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxXMLSerializer.h"

class TCanvas;
class TStream;

namespace report {

class TvdxBand;
class TvdxComponent;
class TvdxPage;
class TvdxPictureView;
class TvdxReport;
class TvdxReportPage;
class TvdxXMLSerializer;

// Raised to stop an export the user cancelled. It is no Exception: nothing shows it, and the
// export walk that raised it ends quietly.
class EExportTerminated : public TObject {
public:
  EExportTerminated() = default;
  EExportTerminated(const EExportTerminated&) : TObject() {}
};

class TvdxPreviewPages : public TvdxCustomPreviewPages {
public:
  explicit TvdxPreviewPages(TvdxReport* report);
  ~TvdxPreviewPages() override;

  int GetPageCount() override;
  // The page rebuilt from its element, kept in the page cache: valid until it drops out of the
  // cache or the pages change. While the engine runs every call builds it anew. Null when the
  // store is empty; an index outside the pages raises the list's error. A "pageN" element of a
  // source page that does not exist, or an object tag that is neither an alias nor a report
  // class, raises "Invalid file format" naming the page.
  TvdxPage* GetPage(int index) override;
  // Pixels, rounded: of the source page, or of the rebuilt page for pages stored whole; (0, 0)
  // outside the pages.
  void GetPageSize(int index, int& width, int& height) override;
  // Frees source pages, cached pages and pictures and empties the document.
  void Clear() override;
  // At run start: pictures in files or memory, and the temporary folder, from the report.
  void Initialize();
  // Writes the shown object (a band, with its objects) onto the current page as differences
  // from its source object; objects without one are written whole, by class name.
  void AddObject(TvdxComponent* obj);
  // Starts the next prepared page made from the template page (or reuses it while AddMode is
  // off); with the report's file cache on, earlier pages leave memory past MaxMemSize.
  void AddPage(TvdxReportPage* page);
  // Copies the template page and every object kept in prepared pages as source objects, each
  // under a new alias.
  void AddTemplatePage(TvdxPage* page);
  // A source object for an object the engine made during the run, on the last source page.
  void AddTemplateObject(TvdxComponent* obj);
  void StartPass();
  // Throws away the first pass of a double-pass run, keeping its anchors and logical page
  // numbers so that the final pass knows them.
  void DropFirstPassPages();
  // Moves the current page's object elements from index on aside; the number left.
  int CutObjects(int index);
  // At run end: the page cache is emptied and source pages forget their template objects.
  void Finish();
  void NextLogicalPage();
  void CloseLogicalPageGroup();
  // Puts the cut elements back on the current page, moved so that the first one's left and top
  // become x and y (pixels).
  void PasteObjects(double x, double y);
  // The anchors after index go pageStep pages on (0: a block that stays on its page in another
  // column) and down by the distance that brings the first of them to newTop.
  void OffsetAnchors(int index, int newTop, int pageStep = 1);
  // Stores the view's picture in the picture cache under a new ImageIndex.
  void CachePicture(TvdxPictureView& view);
  // Whether the current page already holds the template band (or any page footer, or column
  // footer, when band is one).
  bool PageHasBand(const TvdxBand* band);
  // The number of object elements of the current page.
  int CurrentPosition();
  int LastAnchorIndex();
  // The greatest bottom of the current page's bands (page footers and overlays aside) whose
  // left is x (any when x is 0; page headers and report titles always), in pixels.
  double LowestBandBottom(double x);
  int LogicalPageNumber() override;
  int LogicalPageTotal() override;
  void InsertEmptyPage(int index);
  // Only while at least two pages exist.
  void DeletePage(int index);
  // The page element takes the page object whole; it never leaves memory.
  void ReplacePage(int index, TvdxPage* page);
  // Appends every page of other written whole, with its anchors and outline on the pages they
  // now have.
  void AppendReport(TvdxPreviewPages& other);
  // Draws page index: scales are device pixels per report pixel, offsets the paper's top-left
  // corner in device pixels. Margins are mirrored on the even pages (odd indexes) of a page with
  // MirrorMargins; a screen canvas is clipped to the paper and views more than 20 device pixels
  // outside its clip are skipped, a recording canvas gets every view, a printer canvas only
  // the Printable ones.
  void DrawPage(int index, TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                double offsetY);
  // The preview's mouse over page index at (x, y), with the page drawn at scale from (offsetX,
  // offsetY), all in preview pixels. Sets cursor and the status texts for the topmost object
  // under the mouse; a click follows its URL ("@n" a page, "#name" an anchor, http, https and
  // mailto through the UI service, anything else only shown) and reports the click to the report;
  // a left click on a drill-down group header toggles the group and rebuilds the report.
  void HandlePageMouse(int index, int x, int y, TMouseButton button, TShiftState shift,
                       double scale, double offsetX, double offsetY, bool click, int& cursor,
                       bool doubleClick);

  // Prepared-report files (".vp3"): the document with the report's settings, the source pages,
  // the dictionary and the pictures added. Loading replaces the store; input that is no prepared
  // report raises "Invalid file format" (or the class error of an unknown object) and leaves the
  // store cleared. Pages that left memory are written whole.
  void SaveToStream(TStream& stream);
  void LoadFromStream(TStream& stream);
  // False when the file does not exist, the store left as it was, unless force, which lets the
  // opening error through. A load error names the file.
  bool LoadFromFile(const std::string& fileName, bool force = false);
  // The file is replaced only once the whole report is written.
  void SaveToFile(const std::string& fileName);

  // Prints the pages PrintOptions select on the current printer, through the print dialog when
  // ShowDialog is on, in the print mode chosen; the options are as they were afterwards. False
  // when nothing could be printed: no printer (an error box "No printers installed on your
  // system"), a current printer that is not valid (an error box naming it) or a cancelled dialog.
  // A page list that is no list raises EConvertError before anything is printed; an error of the
  // printer aborts the job and is let through. A stop by the report's Terminated answers true.
  bool Print() override;
  // Walks the selected pages through filter: StartPage, the page's background as the picture
  // "_pagebackground", every band and its objects, FinishPage; Finish whenever Start agreed.
  // False when the filter is null, its dialog is cancelled, its Start declines (nothing was
  // written) or it fails (its message is added to the report's errors, which are shown); a
  // stop by the report's Terminated still answers true.
  bool Export(TvdxCustomExportFilter* filter) override;

  // Anchors named by the script: the engine's CurY on the current page.
  void AddAnchor(const std::string& text) override;
  // The last anchor of that text without regard to case; null when none.
  TvdxXMLItem* FindAnchorItem(const std::string& text);
  // The anchor's page from 1; 1 when there is none.
  int GetAnchorPage(const std::string& text) override;
  // Endless pages: the source page made from page takes a custom paper of width x height
  // pixels, and so do all its prepared pages.
  void ResizePreparedPage(TvdxReportPage* page, double width, double height);

  // The source object made from a template object, or null.
  TvdxComponent* SourceOf(const TvdxComponent* templateObject) const;
  // The template object a source object was copied from while the run lasts, or null.
  TvdxComponent* TemplateOf(const TvdxComponent* sourceObject) const;
  // The alias of a source object or of its template object; empty for none.
  std::string AliasOf(const TvdxComponent* obj) const;
  int SourcePageCount() const { return int(FSourcePages.size()); }
  TvdxPage* SourcePage(int index) const { return FSourcePages.at(size_t(index)).Page.get(); }

  TvdxXMLDocument PageDocument;
  TvdxDictionary NameDictionary;
  TvdxPictureCache PictureStore;
  TvdxOutline* const OutlineTree;
  int PassStartPage = -1;
  int PassStartObject = 0;
  int PassStartOutline = 0;
  int LogicalCounter = 0;
  // Memory taken by the page elements written since pages last left memory.
  int64_t UnsavedSize = 0;
  double AppendedLastY = 0;
  // The copy being printed (0 otherwise) and the scale memos are drawn at, handed to memos.
  int CurrentCopy = 0;
  double DrawScale = 1;

private:
  struct TExportWalk;
  struct TPrintRun;
  class TTemplateLinks;
  struct TSourcePage {
    std::unique_ptr<TvdxPage> Page;
    TvdxPage* Template;
  };
  struct TSourceObject {
    std::string Alias;
    // The class name and stored attributes, or the class name alone for objects stored whole.
    TvdxComponentLine OneLine;
    TvdxComponent* Template;
  };
  struct TCachedPage {
    int Index;
    std::unique_ptr<TvdxPage> Page;
  };

  TvdxXMLItem& PagesElement();
  TvdxXMLItem& RootElement(std::string_view name) { return PageDocument.RootItem().FindItem(name); }
  // The current page element, read back from the swap file when it left memory.
  TvdxXMLItem& CurrentPageElement();
  TvdxXMLItem& LoadedPage(int index);
  bool EngineRunning() const;
  bool InFinalPassOfDoublePass() const;
  void ClearPageCache();
  void ClearTemplateLinks();
  void UnloadEarlierPages();
  void AddObjectTo(TvdxXMLItem& parent, TvdxComponent* obj, bool pageIsFull);
  void CopyTemplateObject(TvdxComponent* obj, TvdxComponent* copyParent, int pageIndex);
  void RegisterSource(TvdxComponent* obj, TvdxComponent* copy, int pageIndex);
  int SourcePageIndexOf(const TvdxPage* templatePage) const;
  const TSourceObject* SourceInfo(const TvdxComponent* sourceObject) const;
  TvdxComponent* SourceOfElement(const TvdxXMLItem& element) const;
  std::unique_ptr<TvdxPage> BuildPage(TvdxXMLItem& element, int index);
  void BuildObjects(TvdxXMLSerializer& serializer, const TvdxXMLItem& element,
                    TvdxComponent* parent, int index);
  // The kept object of source read again with attributes under parent, or null when none fits.
  TvdxComponent* ReuseObject(TvdxXMLSerializer& serializer, const TvdxComponent* source,
                             TvdxComponent* parent, const std::string& attributes);
  // Takes the objects of the page just exported that the next page may read again out of it.
  void KeepObjects(const TvdxPage* page);
  double LowestBandBottomOf(const TvdxXMLItem& page, double x) const;
  void AppendOutline(const TvdxXMLItem& from, TvdxXMLItem& to, int pageOffset);
  void DrawViews(TvdxPage& page, TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                 double offsetY);
  void FollowURL(const std::string& url);
  void SaveToXML();
  void LoadFromXML();
  void LoadSourcePages(TvdxXMLItem& element);
  void LoadDictionary(const TvdxXMLItem& element);
  void CheckPages();
  void CheckObjects(const TvdxXMLItem& element, int index) const;
  bool ExportPages(TExportWalk& walk);
  // The page elements the walk exports, in order.
  std::vector<TvdxXMLItem*> ExportedPageElements(const TExportWalk& walk);
  void SwapOutExportedPages(const std::vector<TvdxXMLItem*>& exported);
  // A walk of pages that leaves them as built (an export, a print through a PDF writer): pages
  // read ahead on a worker in that order, with reuseObjects (no preview holds the pages) each
  // page's objects kept for the next page to read again (KeepObjects as each page ends).
  void StartPageWalk(const std::vector<TvdxXMLItem*>& pages, bool reuseObjects);
  void EndPageWalk();
  void ExportPage(TExportWalk& walk, int index);
  // The page's background and objects through the walk's filter, between its StartPage and
  // FinishPage.
  void ExportPageObjects(TExportWalk& walk, TvdxPage& page, int index);
  // Page index (from 0) of a print through the printer's PDF writer, as the export walk writes it.
  void WritePrintedPage(TvdxCustomExportFilter& writer, int index);
  void ExportView(TExportWalk& walk, TvdxComponent* obj);
  // readBack: the walk read the page's element back from the file.
  void EndExportedPage(TvdxCustomExportFilter& filter, TvdxPage* page, int index, bool readBack);
  // With the file cache, a page whose element was read back from the file (readBack) lets it go
  // again once walked: a long export or print holds one page.
  void UnloadReadPage(int index, bool readBack);
  void PrintJob(TPrintRun& run);
  void PrintPageByPage(TPrintRun& run);
  bool PrintPageDefault(TPrintRun& run, int n);
  bool PrintPageSplit(TPrintRun& run, int n);
  void PrintJoin(TPrintRun& run);
  int PageFromList(const TPrintRun& run, int n);
  TvdxReportPage* TakePrintedPage(TPrintRun& run, int n, bool& stop);
  // After a page of the default or split print: the page cache cleared, the page let go.
  void EndPrintedPage(const TPrintRun& run);

  // In this order: the links go first and clear their template objects' notifications while
  // the source objects they name still exist.
  std::vector<TSourcePage> FSourcePages;
  std::unordered_map<const TvdxComponent*, TSourceObject> FSourceObjects;
  std::unique_ptr<TTemplateLinks> FTemplateLinks;
  std::vector<TCachedPage> FPageCache;
  // While an export walks the pages, each source page's own attributes written once, by index;
  // nothing changes the source pages meanwhile. Empty otherwise.
  std::vector<std::unique_ptr<TMemoryStream>> FExportedSourcePages;
  // While an export walks pages that no preview keeps, the page it builds takes the objects of the
  // page before that the walk left as they were built, by source object in page order, instead of
  // making them again: most objects of a report's pages differ by a text or nothing.
  bool FReuseObjects = false;
  struct TBuiltObject {
    TvdxComponent* Object;
    const TvdxComponent* Source;
    // The page element's attributes the object was read with after its source's.
    std::string Attributes;
  };
  // The objects of FBuiltPage that may be taken again, in page order.
  const TvdxPage* FBuiltPage = nullptr;
  std::vector<TBuiltObject> FBuiltObjects;
  struct TKeptObject {
    std::unique_ptr<TvdxComponent> Object;
    std::string Attributes;
  };
  // By source object, the last in page order first.
  std::unordered_map<const TvdxComponent*, std::vector<TKeptObject>> FKeptObjects;
};

}  // namespace report
