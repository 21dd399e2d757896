// The two skins as the programs rely on them: every control the code looks up exists once
// with the class it is cast to, the wizard pages stand in their order, and every image a
// layout names is in the skin folder at its size, with tiles that lie inside it.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// One element of a skin, with the page of wizard_setup_tab it lies on (-1: the frame).
struct Element {
    // A handle into a document held by the Skin, usable only while that Skin lives.
    pugi::xml_node node;
    int page;
    // The layout file the element was read from, used in failure messages.
    std::string file;
};

// A skin folder read from its main layout, with every Include pulled in where it stands.
class Skin {
public:
    // Reads the whole skin at once. Missing includes and parse errors are collected for the tests
    // to check, not reported here.
    Skin(const char* folder, const char* mainLayout) : m_folder(folder)
    {
        Load(mainLayout, -1, 0);
    }

    std::wstring Path(const std::string& file) const
    {
        return SourceDir() + L"\\skins\\" + Wide(m_folder) + L"\\" + Wide(file);
    }

    // In document order, a parent before its children, with included content at the place of its
    // Include.
    const std::vector<Element>& elements() const { return m_elements; }
    const std::vector<std::string>& missingIncludes() const { return m_missingIncludes; }
    const std::vector<std::string>& pageFiles() const { return m_pageFiles; }
    const std::string& loadErrors() const { return m_errors; }

    // Compares names exactly. A missing name attribute reads as empty text, so unnamed elements
    // match only an empty name. The result can be empty, so check its size before indexing.
    std::vector<Element> Named(const std::string& name) const
    {
        std::vector<Element> found;
        for (const Element& e : m_elements)
            if (name == e.node.attribute("name").value())
                found.push_back(e);
        return found;
    }

private:
    // Widens char by char, which is right for ASCII names only.
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    // Reads one layout file and walks it; Walk calls back here for each Include. It returns void
    // and stands apart from the constructor because the fatal ASSERT macros work only in void
    // functions.
    void Load(const std::string& file, int page, int depth)
    {
        // Depth counts nested includes, not nested elements. A file that includes itself fails at
        // the ninth level instead of recursing without end.
        ASSERT_LT(depth, 8) << "include loop at " << file;
        m_docs.emplace_back();
        pugi::xml_document& doc = m_docs.back();
        if (!FileExists(Path(file))) {
            // A missing file is noted and the walk goes on, since one skin names a file it does
            // not have. It is listed once per Include that names it.
            m_missingIncludes.push_back(file);
            return;
        }
        pugi::xml_parse_result result = doc.load_file(Path(file).c_str());
        if (!result)
            m_errors += file + ": " + result.description() + "\n";
        // Walks even after a parse error, because pugixml keeps what it read up to that point; the
        // error text is what fails the lookup tests.
        Walk(doc, page, file, depth);
    }

    // Goes depth first, adding each element before its children. An included file's top elements
    // take the page passed in, so a page made of several files keeps one number.
    void Walk(const pugi::xml_node& parent, int page, const std::string& file, int depth)
    {
        int childPage = 0;
        // Only direct children of the tab start new pages; everything deeper inherits the page of
        // its ancestor.
        bool isTab = std::string(parent.attribute("name").value()) == "wizard_setup_tab";
        for (pugi::xml_node child : parent.children()) {
            // Skipped before counting, so text between the pages uses up no page number.
            if (child.type() != pugi::node_element)
                continue;
            // For the tab's third child element this gives 2, whether that child is an Include or
            // a plain element. Elsewhere the page is handed down unchanged, starting from -1.
            int here = isTab ? childPage++ : page;
            if (std::string(child.name()) == "Include") {
                std::string source = child.attribute("source").value();
                // Holds only pages that are brought in by an Include directly below the tab.
                if (isTab)
                    m_pageFiles.push_back(source);
                Load(source, here, depth + 1);
                // The Include itself is not recorded as an element; its content takes its place.
                continue;
            }
            m_elements.push_back({child, here, file});
            Walk(child, here, file, depth);
        }
    }

    std::string m_folder;
    // A list, because the recorded nodes point into these documents and a list never moves its
    // items. Nested loads also add documents while an outer one is still being walked.
    std::list<pugi::xml_document> m_docs;
    std::vector<Element> m_elements;
    std::vector<std::string> m_missingIncludes;
    std::vector<std::string> m_pageFiles;
    // One line for each file that failed to parse; empty when all were read.
    std::string m_errors;
};

// Where one control is expected: its exact name, its element type and its page.
struct Lookup {
    const char* name;
    const char* element;  // the layout element behind the kit class the code casts to
    int page;             // -1: the frame shared by all pages
};

void ExpectLookups(const Skin& skin, const std::vector<Lookup>& lookups)
{
    // Checked first, as a layout read only in part would show up as missing controls.
    ASSERT_EQ(skin.loadErrors(), "");
    for (const Lookup& l : lookups) {
        std::vector<Element> found = skin.Named(l.name);
        // Fails for a missing name as well as a doubled one, and makes found[0] valid below. It
        // ends the helper, so later rows are not checked after a failure.
        ASSERT_EQ(found.size(), 1u) << l.name << " must exist exactly once";
        EXPECT_STREQ(found[0].node.name(), l.element) << l.name;
        EXPECT_EQ(found[0].page, l.page) << l.name;
    }
}

// Pages 0, 1 and 2 are the includes below the tab in the order that WizardPagesInOrder checks.
TEST(Skins, UpdateControlsTheCodeLooksUp)
{
    Skin skin("update", "update.xml");
    ExpectLookups(skin, {
        {"wizard_setup_tab", "TabLayout", -1},
        {"btn_close", "Button", -1},
        {"btn_min", "Button", -1},
        {"btn_install", "Button", 0},
        {"ckbox_agree", "CheckBox", 0},
        {"btn_agreement", "Button", 0},
        {"edit_dir", "RichEdit", 0},
        {"btn_select_dir", "Button", 0},
        {"progress_file", "Label", 1},
        {"progress_pos", "Label", 1},
        {"slr_progress", "Slider", 1},
        {"progress_tip", "Label", 1},
        {"btn_exec", "Button", 2},
    });
    // btn_install is shown exactly while the agreement box is ticked, and both start so.
    pugi::xml_node agree = skin.Named("ckbox_agree")[0].node;
    EXPECT_STREQ(agree.attribute("selected").value(), "true");
    // empty() is true only when the attribute is absent, so the layout must leave visibility at
    // its default.
    EXPECT_TRUE(skin.Named("btn_install")[0].node.attribute("visible").empty());
}

// Names are matched letter for letter, so a renamed control has to change in the layout and in
// this table together.
TEST(Skins, DelvaneControlsTheCodeLooksUp)
{
    Skin skin("delvane", "delvane.xml");
    ExpectLookups(skin, {
        {"wizard_setup_tab", "TabLayout", -1},
        {"btn_close", "Button", -1},
        {"btn_min", "Button", -1},
        {"btn_startinfo", "Button", 0},
        {"btn_uninstall", "Button", 0},
        {"btn_cancle", "Button", 0},
        {"ckbox_clear", "CheckBox", 0},
        {"ckbox_reason1", "CheckBox", 1},
        {"ckbox_reason2", "CheckBox", 1},
        {"ckbox_reason3", "CheckBox", 1},
        {"ckbox_reason4", "CheckBox", 1},
        {"ckbox_reason5", "CheckBox", 1},
        {"ckbox_reason6", "CheckBox", 1},
        {"btn_start2", "Button", 1},
        {"btn_cancle2", "Button", 1},
        {"un_progress_tip", "Label", 2},
        {"un_progress_pos", "Label", 2},
        {"slr_uninst_progress", "Slider", 2},
        {"btn_finish", "Button", 3},
    });
    // Only the data box starts ticked; no reason is preselected.
    EXPECT_STREQ(skin.Named("ckbox_clear")[0].node.attribute("selected").value(), "true");
    // An absent attribute reads as empty text, so both a missing "selected" and any value other
    // than "true" pass.
    for (int k = 1; k <= 6; ++k) {
        std::string name = "ckbox_reason" + std::to_string(k);
        EXPECT_NE(std::string(skin.Named(name)[0].node.attribute("selected").value()), "true") << name;
    }
}

// The page numbers in the lookup tables rest on this order: the first include is page 0, the next
// page 1.
TEST(Skins, WizardPagesInOrder)
{
    Skin update("update", "update.xml");
    EXPECT_EQ(update.pageFiles(), (std::vector<std::string>{"configpage.xml", "updatepage.xml", "finishpage.xml"}));
    EXPECT_TRUE(update.missingIncludes().empty());

    Skin delvane("delvane", "delvane.xml");
    EXPECT_EQ(delvane.pageFiles(), (std::vector<std::string>{"uninstallpage.xml", "uninstallreason.xml",
                                                             "uninstallingpage.xml", "uninstallfinishpage.xml"}));
    // default.xml is named by the layout but is not part of the skin.
    EXPECT_EQ(delvane.missingIncludes(), std::vector<std::string>{"default.xml"});

    // The tab is the first child of the root layout in both skins.
    for (const Skin* skin : {&update, &delvane}) {
        // parent() stays within one document, so these checks also require the tab to stand in the
        // main layout file itself, not in an include.
        pugi::xml_node tab = skin->Named("wizard_setup_tab")[0].node;
        EXPECT_STREQ(tab.parent().name(), "VerticalLayout");
        EXPECT_STREQ(tab.parent().parent().name(), "Window");
        // Compares node identity, not content.
        EXPECT_EQ(tab.parent().first_child(), tab);
    }
}

// Width and height from a PNG's IHDR chunk; {0, 0} when the file is not a PNG.
std::pair<unsigned, unsigned> PngSize(const std::wstring& path)
{
    std::string b = ReadFileBytes(path);
    // 24 bytes cover the signature (8), the chunk length (4), the chunk type (4), the width (4)
    // and the height (4), so the reads below stay inside the text.
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    // PNG stores numbers with the high byte first: 00 00 02 58 gives 600. The cast to unsigned
    // char keeps bytes from 0x80 up from being sign-extended over the others.
    auto be32 = [&](size_t at) {
        return (unsigned(static_cast<unsigned char>(b[at])) << 24) | (unsigned(static_cast<unsigned char>(b[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(b[at + 2])) << 8) | unsigned(static_cast<unsigned char>(b[at + 3]));
    };
    return {be32(16), be32(20)};
}

// One image attribute of one element, taken apart by ParseImage and completed by ImageUses.
struct ImageUse {
    std::string file;
    bool hasSource = false;
    bool hasDest = false;
    // Left, top, right, bottom in image pixels. Right and bottom lie just outside the tile, so its
    // width is right minus left.
    RECT source = {0, 0, 0, 0};
    // Zero when the layout gives no width; the same holds for the height.
    int controlWidth = 0;
    int controlHeight = 0;
    std::string where;
};

// "file='a.png' source='0,0,12,12' dest='…'" or a bare "a.png".
ImageUse ParseImage(const std::string& value)
{
    ImageUse use;
    // Finds key=' and copies the text up to the next quote. From "file='a.png' source='0,0,12,12'"
    // the key "source" yields "0,0,12,12". Without the key, out stays as it was; without a closing
    // quote, the rest of the value is taken.
    auto quoted = [&](const char* key, std::string& out) {
        std::string k = std::string(key) + "='";
        size_t at = value.find(k);
        if (at == std::string::npos)
            return false;
        size_t end = value.find('\'', at + k.size());
        out = value.substr(at + k.size(), end - at - k.size());
        return true;
    };
    // No file key means the whole value is the file name.
    if (!quoted("file", use.file))
        use.file = value;
    std::string src;
    // Only the presence of dest matters. Its text lands in src as scratch and is overwritten when
    // source is read.
    use.hasDest = quoted("dest", src);
    if (quoted("source", src)) {
        use.hasSource = true;
        // Numbers that cannot be read stay 0. "0,0,12" leaves bottom at 0, and ExpectImages then
        // rejects the tile.
        sscanf(src.c_str(), "%ld,%ld,%ld,%ld", &use.source.left, &use.source.top, &use.source.right,
               &use.source.bottom);
    }
    return use;
}

std::vector<ImageUse> ImageUses(const Skin& skin)
{
    std::vector<ImageUse> uses;
    for (const Element& e : skin.elements())
        for (pugi::xml_attribute a : e.node.attributes()) {
            std::string name = a.name();
            // Takes any attribute whose name ends in "image": in "hotimage" the last five letters
            // start at 3. The size test comes first so the subtraction cannot wrap. Empty values
            // name no image and are skipped.
            if (name.size() >= 5 && name.compare(name.size() - 5, 5, "image") == 0 && *a.value()) {
                ImageUse use = ParseImage(a.value());
                use.controlWidth = e.node.attribute("width").as_int();
                use.controlHeight = e.node.attribute("height").as_int();
                // File, element, name and attribute, so a failure message leads to the exact place
                // in the layout.
                use.where = e.file + " " + e.node.name() + " " + e.node.attribute("name").value() + " " + name;
                uses.push_back(use);
            }
        }
    return uses;
}

// sizes: the pixel sizes the windows are drawn for; 0 x 0 means any size.
void ExpectImages(const Skin& skin, const std::map<std::string, std::pair<unsigned, unsigned>>& sizes,
                  const std::set<std::string>& missingOnPurpose)
{
    // Every file a layout names, including those missing on purpose, for the reverse check at the
    // end.
    std::set<std::string> named;
    for (const ImageUse& use : ImageUses(skin)) {
        named.insert(use.file);
        if (missingOnPurpose.count(use.file)) {
            // Fails once the file does exist, so the list of absences cannot go stale.
            EXPECT_FALSE(FileExists(skin.Path(use.file))) << use.file << " is left out of the skin";
            continue;
        }
        auto size = PngSize(skin.Path(use.file));
        // Zero width is PngSize's sign for "no PNG". The ASSERT ends the helper, and images after
        // this one are not checked.
        ASSERT_NE(size.first, 0u) << use.file << " missing or not a PNG (" << use.where << ")";
        auto expected = sizes.find(use.file);
        // An image new to the layout needs an entry in the table, even if only 0 x 0.
        ASSERT_NE(expected, sizes.end()) << use.file << " has no expected size (" << use.where << ")";
        if (expected->second.first != 0) {
            EXPECT_EQ(size, expected->second) << use.file;
        }
        if (use.hasSource) {
            // In a 12 x 36 image the tile 0,24,12,36 passes and 0,24,12,37 does not. The tests
            // against zero and for left < right come first, so the casts to unsigned never see a
            // negative number.
            EXPECT_TRUE(use.source.left >= 0 && use.source.top >= 0 && use.source.left < use.source.right &&
                        use.source.top < use.source.bottom && unsigned(use.source.right) <= size.first &&
                        unsigned(use.source.bottom) <= size.second)
                << "tile outside " << use.file << " (" << use.where << ")";
            // A tile drawn over the whole control must be the control's size, or it is stretched.
            if (!use.hasDest && use.controlWidth && use.controlHeight) {
                // The tile 0,12,12,24 is 12 x 12, so its control must be 12 wide and 12 high.
                EXPECT_EQ(use.source.right - use.source.left, use.controlWidth) << use.where;
                EXPECT_EQ(use.source.bottom - use.source.top, use.controlHeight) << use.where;
            }
        }
    }
    // The reverse direction: an entry that no layout names fails, so the table and the layouts
    // have to list the same images.
    for (const auto& s : sizes)
        EXPECT_TRUE(named.count(s.first)) << s.first << " is not used by any layout";
}

// The empty last argument means that every image named by this skin must exist.
TEST(Skins, UpdateImagesAtTheirSizes)
{
    Skin skin("update", "update.xml");
    ExpectImages(skin, {
        {"bg_main.png", {600, 400}},
        {"logo.png", {133, 38}},
        {"btn_min.png", {12, 36}},
        {"btn_close.png", {12, 36}},
        {"btn_start.png", {178, 174}},
        {"btn_finish.png", {178, 174}},
        {"btn_browse.png", {60, 96}},
        {"checkbox.png", {13, 39}},
        {"edit.png", {224, 30}},
        {"progress_pos.png", {10, 3}},
        {"progress_sink.png", {10, 4}},
    }, {});
}

// Entries of 0 x 0 still require a readable PNG that a layout uses; only the size comparison is
// dropped.
TEST(Skins, DelvaneImagesAtTheirSizes)
{
    Skin skin("delvane", "delvane.xml");
    ExpectImages(skin, {
        {"bg_main.png", {600, 400}},
        {"logo.png", {95, 36}},
        {"btn_min.png", {12, 36}},
        {"btn_close.png", {12, 36}},
        {"info_start.png", {279, 29}},
        {"btn_start.png", {106, 78}},
        {"btn_cancel.png", {120, 120}},
        {"check.png", {13, 13}},
        {"checked.png", {13, 13}},
        {"clear_data.png", {0, 0}},
        {"title.png", {0, 0}},
        {"reason_01.png", {0, 0}},
        {"reason_02.png", {0, 0}},
        {"reason_03.png", {0, 0}},
        {"reason_04.png", {0, 0}},
        {"reason_05.png", {0, 0}},
        {"reason_06.png", {0, 0}},
        {"btn_start2.png", {116, 114}},
        {"btn_cancel2.png", {116, 114}},
        {"progress_pos.png", {0, 0}},
        {"progress_sink.png", {0, 0}},
        {"info_finish.png", {235, 83}},
        {"btn_finish.png", {190, 198}},
    }, {"checkbox.png"});

    // The missing hot image belongs to reasons 2, 4 and 6 alone.
    for (int k = 1; k <= 6; ++k) {
        std::string name = "ckbox_reason" + std::to_string(k);
        pugi::xml_node box = skin.Named(name)[0].node;
        // Checked both ways: boxes 2, 4 and 6 must have exactly this text, and boxes 1, 3 and 5
        // must not.
        EXPECT_EQ(std::string(box.attribute("hotimage").value()) == "file='checkbox.png'", k % 2 == 0) << name;
        EXPECT_EQ(ParseImage(box.attribute("normalimage").value()).file, "check.png") << name;
        EXPECT_EQ(ParseImage(box.attribute("selectedimage").value()).file, "checked.png") << name;
    }
}

}  // namespace
