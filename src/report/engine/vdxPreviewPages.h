// The prepared-page store: one XML document rooted at "preparedreport" that holds every prepared
// page as elements named by the aliases of source objects (copies of the template's objects)
// with only the attributes that differ from them, plus the source pages the pages are rebuilt
// from. Drawing, mouse clicks, prepared-report files, printing and exporting come with the
// preview, the print loop and the export walk.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "report/engine/vdxOutline.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxXML.h"

class TvdxBand;
class TvdxComponent;
class TvdxPage;
class TvdxPictureView;
class TvdxReport;
class TvdxReportPage;
class TvdxXMLSerializer;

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
  // The print loop and the export walk are not part of the store yet: nothing is printed or
  // exported.
  bool Print() override;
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
  // Bytes of page elements written since pages last left memory.
  int64_t UnsavedSize = 0;
  double AppendedLastY = 0;

private:
  class TTemplateLinks;
  struct TSourcePage {
    std::unique_ptr<TvdxPage> Page;
    TvdxPage* Template;
  };
  struct TSourceObject {
    std::string Alias;
    // The class name and stored attributes, or the class name alone for objects stored whole.
    std::string OneLine;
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
  double LowestBandBottomOf(const TvdxXMLItem& page, double x) const;
  void AppendOutline(const TvdxXMLItem& from, TvdxXMLItem& to, int pageOffset);

  // In this order: the links go first and clear their template objects' notifications while
  // the source objects they name still exist.
  std::vector<TSourcePage> FSourcePages;
  std::unordered_map<const TvdxComponent*, TSourceObject> FSourceObjects;
  std::unique_ptr<TTemplateLinks> FTemplateLinks;
  std::vector<TCachedPage> FPageCache;
};
