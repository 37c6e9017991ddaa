#pragma once
// The name registry of the GUI toolkit: widgets register their names in the GUI
// manager's active root when they are named; other code finds them by name,
// sends them messages and sets their texts through it.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace player {

class GUIElement;

// Name (case-sensitive, byte order) to a widget the map does not own.
class GUIControlMap {
public:
    static std::shared_ptr<GUIControlMap> create();

    // An existing name keeps its element (the first registration wins).
    void add(const std::string& name, GUIElement* element);
    GUIElement* find(const std::string& name) const;
    void remove(const std::string& name);
    // Removes the name only while it still maps to that element.
    void removeElement(const std::string& name, const GUIElement* element);
    size_t size() const { return map_.size(); }

private:
    GUIControlMap() = default;
    std::map<std::string, GUIElement*> map_;
};

class GUIRoot {
public:
    static std::shared_ptr<GUIRoot> create();

    const std::shared_ptr<GUIControlMap>& getControlMap() const { return controls_; }
    GUIElement* find(const std::string& name) const { return controls_->find(name); }

    // Builds a message named messageName with the type and arguments and hands
    // it to the element registered as targetName; false when there is none,
    // else the element's answer.
    bool sendMessage(const std::string& messageName, const std::string& targetName, int type,
                     const std::vector<std::string>& arguments = {});
    // setText on the element registered under the name; nothing without one.
    void setText(const std::string& name, const std::string& text);

private:
    GUIRoot() = default;
    std::shared_ptr<GUIControlMap> controls_;
};

}  // namespace player
