// Layout builder: skin XML to a control tree, with fonts and window attributes.
#include "platform/kit/dialog_builder.h"

#include "platform/kit/button.h"
#include "platform/kit/container.h"
#include "platform/kit/label.h"
#include "platform/kit/option.h"
#include "platform/kit/paint_manager.h"
#include "platform/kit/progress.h"
#include "platform/kit/rich_edit.h"
#include "platform/kit/render.h"
#include "platform/kit/tab_layout.h"

#include <pugixml.hpp>

#include <cwchar>
#include <memory>

using namespace kit_render;

namespace {

// Includes deeper than this are taken for a loop and skipped.
const int kMaxIncludeDepth = 8;

// A null pointer is read as an empty string, so callers can pass names and attribute values
// straight on.
std::wstring Wide(const char* utf8)
{
    return kit_render::FromUtf8(utf8 != nullptr ? utf8 : "");
}

// Element names match without regard to case, so `<window>` works like `<Window>`. Attribute
// names, in contrast, are compared exactly in Create.
bool NameIs(const pugi::xml_node& node, const wchar_t* name)
{
    return _wcsicmp(Wide(node.name()).c_str(), name) == 0;
}

// Reads through the manager's skin source, so a layout may come from the zip archive or from the
// resource folder. A document without a root element counts as a failure too.
bool LoadDocument(const std::wstring& file, pugi::xml_document& doc)
{
    std::string bytes;
    if (!CPaintManagerUI::ReadSkinFile(file, bytes))
        return false;
    // load_buffer keeps its own copy of the text, so `bytes` may go away while the nodes of `doc`
    // are still in use.
    pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    return result && doc.document_element();
}

}  // namespace

// The tree that comes back belongs to the caller. ParseWindow handles a `Window` root and picks
// out its first control; any other root element is itself built as the control. Both ways end in
// ParseControls, which calls itself for children and goes through ApplyInclude for other files.
CControlUI* CDialogBuilder::Create(const std::wstring& layoutFile, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager)
{
    // Kept in members because the recursive methods need them: CreateControl asks the callback,
    // ParseWindow gives fonts to the manager.
    m_pCallback = pCallback;
    m_pManager = pManager;
    pugi::xml_document doc;
    if (!LoadDocument(layoutFile, doc))
        return nullptr;
    pugi::xml_node top = doc.document_element();
    CControlUI* root = nullptr;
    if (NameIs(top, L"Window")) {
        // Without a manager the window attributes are skipped, but the control tree is still
        // built.
        if (m_pManager != nullptr) {
            for (pugi::xml_attribute a : top.attributes()) {
                std::wstring name = Wide(a.name()), value = Wide(a.value());
                if (name == L"size") {
                    SIZE sz = ParseSize(value);
                    m_pManager->SetInitSize(sz.cx, sz.cy);
                } else if (name == L"sizebox") {
                    m_pManager->SetSizeBox(ParseRect(value));
                } else if (name == L"caption") {
                    m_pManager->SetCaptionRect(ParseRect(value));
                } else if (name == L"bktrans") {
                    m_pManager->SetBackgroundTransparent(ParseBool(value));
                }
            }
        }
        ParseWindow(top, root, 0);
    } else {
        root = ParseControls(top, nullptr, 0);
    }
    return root;
}

// `root` is both input and output: the first element that yields a control fills it, and later
// control elements are passed over. Fonts and includes are still handled after that.
void CDialogBuilder::ParseWindow(const pugi::xml_node& window, CControlUI*& root, int depth)
{
    for (pugi::xml_node child : window.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (NameIs(child, L"Font")) {
            if (m_pManager == nullptr)
                continue;
            // A font without an id is stored under -1, which is also the font number a label
            // starts with. A second font without an id replaces the first.
            int id = child.attribute("id") ? ParseInt(Wide(child.attribute("id").value())) : -1;
            std::wstring face = Wide(child.attribute("name").value());
            int size = child.attribute("size") ? ParseInt(Wide(child.attribute("size").value())) : 12;
            m_pManager->AddFont(id, face, size, ParseBool(Wide(child.attribute("bold").value())),
                                ParseBool(Wide(child.attribute("underline").value())),
                                ParseBool(Wide(child.attribute("italic").value())),
                                ParseBool(Wide(child.attribute("default").value())));
        } else if (NameIs(child, L"Include")) {
            ApplyInclude(child, nullptr, root, true, depth);
        } else if (NameIs(child, L"Default") || NameIs(child, L"Image") || NameIs(child, L"Style")) {
            // Shared attribute sets and image lists: not used by our skins.
        } else if (root == nullptr) {
            root = ParseControls(child, nullptr, depth);
        }
    }
}

// At window level an include may supply fonts and the root control through `root`. Inside a
// control it adds its controls to `parent` and leaves `root` alone. Attributes of an included
// `Window` element are not applied in either case.
void CDialogBuilder::ApplyInclude(const pugi::xml_node& node, CControlUI* parent, CControlUI*& root,
                                  bool windowLevel, int depth)
{
    // Create starts at depth 0 and each included file adds one. Includes met at depths 0 to 7 are
    // loaded and one at depth 8 is not, so a file that includes itself is read eight more times
    // and then stops.
    if (depth >= kMaxIncludeDepth)
        return;
    std::wstring source = Wide(node.attribute("source").value());
    pugi::xml_document doc;
    // A missing or broken include is skipped; the rest of the layout still builds.
    if (source.empty() || !LoadDocument(source, doc))
        return;
    pugi::xml_node top = doc.document_element();
    if (NameIs(top, L"Window")) {
        if (windowLevel) {
            ParseWindow(top, root, depth + 1);
            return;
        }
        // A `Window` has no control of its own, so its child controls are added straight to the
        // parent, in file order.
        for (pugi::xml_node child : top.children()) {
            if (child.type() == pugi::node_element && !NameIs(child, L"Font") && !NameIs(child, L"Default"))
                ParseControls(child, parent, depth + 1);
        }
        return;
    }
    if (windowLevel) {
        // A root found earlier wins; this file's control is not even created then.
        if (root == nullptr)
            root = ParseControls(top, nullptr, depth + 1);
        return;
    }
    ParseControls(top, parent, depth + 1);
}

// Built-in names are tried first, so the callback can't replace them. The new control belongs to
// the caller, and null means that neither knows the name.
CControlUI* CDialogBuilder::CreateControl(const std::wstring& className)
{
    struct Maker {
        const wchar_t* name;
        CControlUI* (*make)();
    };
    static const Maker makers[] = {
        {L"Control", [] { return static_cast<CControlUI*>(new CControlUI); }},
        {L"Container", [] { return static_cast<CControlUI*>(new CContainerUI); }},
        {L"VerticalLayout", [] { return static_cast<CControlUI*>(new CVerticalLayoutUI); }},
        {L"HorizontalLayout", [] { return static_cast<CControlUI*>(new CHorizontalLayoutUI); }},
        {L"TabLayout", [] { return static_cast<CControlUI*>(new CTabLayoutUI); }},
        {L"Label", [] { return static_cast<CControlUI*>(new CLabelUI); }},
        {L"Text", [] { return static_cast<CControlUI*>(new CTextUI); }},
        {L"Button", [] { return static_cast<CControlUI*>(new CButtonUI); }},
        {L"Option", [] { return static_cast<CControlUI*>(new COptionUI); }},
        {L"CheckBox", [] { return static_cast<CControlUI*>(new CCheckBoxUI); }},
        {L"Progress", [] { return static_cast<CControlUI*>(new CProgressUI); }},
        {L"Slider", [] { return static_cast<CControlUI*>(new CSliderUI); }},
        {L"RichEdit", [] { return static_cast<CControlUI*>(new CRichEditUI); }},
    };
    for (const Maker& m : makers) {
        if (_wcsicmp(m.name, className.c_str()) == 0)
            return m.make();
    }
    return m_pCallback != nullptr ? m_pCallback->CreateControl(className.c_str()) : nullptr;
}

// With a parent, the finished control belongs to that container and the result is just a reference
// to it. Without one, the caller owns it. Null is also returned for an include, even when it added
// controls to the parent.
CControlUI* CDialogBuilder::ParseControls(const pugi::xml_node& node, CControlUI* parent, int depth)
{
    if (node.type() != pugi::node_element)
        return nullptr;
    if (NameIs(node, L"Include")) {
        // ApplyInclude needs a root to refer to, but leaves it untouched when windowLevel is
        // false.
        CControlUI* none = nullptr;
        ApplyInclude(node, parent, none, false, depth);
        return nullptr;
    }
    std::unique_ptr<CControlUI> control(CreateControl(Wide(node.name())));
    if (!control)
        return nullptr;
    // Attributes are set before the control joins its parent, so they act on a control that isn't
    // yet in the tree.
    for (pugi::xml_attribute a : node.attributes())
        control->SetAttribute(Wide(a.name()), Wide(a.value()));
    // Child elements of a control that is not a container are ignored. The depth is passed on
    // unchanged because it counts included files, not nested controls.
    if (auto* container = dynamic_cast<CContainerUI*>(control.get())) {
        for (pugi::xml_node child : node.children())
            ParseControls(child, container, depth);
    }
    // Taken before release() empties the unique_ptr.
    CControlUI* result = control.get();
    if (parent != nullptr) {
        auto* container = dynamic_cast<CContainerUI*>(parent);
        if (container == nullptr)
            return nullptr;  // the unique_ptr frees a child that has no place
        container->Add(control.release());
    } else {
        control.release();
    }
    return result;
}
