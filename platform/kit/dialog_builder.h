// CDialogBuilder: builds a control tree from a layout file of the skin.
//
// Root element `Window` (attributes size, sizebox, caption, bktrans) holding `Font`
// elements (id, name, size, bold, underline, italic, shared, default), `Include`
// elements (source="file.xml"; a missing file is skipped) and the root control.
// Control elements: Control, Container, VerticalLayout, HorizontalLayout, TabLayout,
// Label, Text, Button, Option, CheckBox, Progress, Slider, RichEdit; any other name is
// asked of the IDialogBuilderCallback and skipped when it gives nothing. An `Include`
// inside a control builds the included file's root control in its place.
#pragma once

#include "platform/kit/kit_types.h"

#include <string>

namespace pugi {
class xml_node;
}

class CDialogBuilder {
public:
    // Null when the file is missing or unparsable, or holds no control.
    CControlUI* Create(const std::wstring& layoutFile, IDialogBuilderCallback* pCallback,
                       CPaintManagerUI* pManager);

private:
    void ParseWindow(const pugi::xml_node& window, CControlUI*& root, int depth);
    CControlUI* ParseControls(const pugi::xml_node& node, CControlUI* parent, int depth);
    CControlUI* CreateControl(const std::wstring& className);
    void ApplyInclude(const pugi::xml_node& node, CControlUI* parent, CControlUI*& root,
                      bool windowLevel, int depth);

    IDialogBuilderCallback* m_pCallback = nullptr;
    CPaintManagerUI* m_pManager = nullptr;
};
