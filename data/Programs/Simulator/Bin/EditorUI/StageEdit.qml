// The stage edit page: the scene of the stage with its context menu, the
// stage's par time and round limit, the selected target's position, distance
// and unit with the commands on it, and the image lists whose entries are
// dragged onto the scene.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnels 1.0 as Varnels

Item {
    id: page
    anchors.fill: parent

    // The drag in progress: the dragged entry's data and its behaviour.
    property QtObject dragData: null
    property QtObject dragBehavior: null
    property string dragSource: ""

    function startDrag(data, behavior, source) {
        dragData = data
        dragSource = source
        dragBehavior = behavior
        dragProxy.Drag.active = true
    }
    function moveDrag(point) {
        if (!dragData) return
        dragProxy.x = point.x
        dragProxy.y = point.y
        var onScene = page.mapToItem(sceneView, point.x, point.y)
        adorner.dragOver(onScene.x, onScene.y)
    }
    function endDrag(point) {
        if (!dragData) return
        moveDrag(point)
        var action = dragProxy.Drag.drop()
        dragProxy.Drag.active = false
        var behavior = dragBehavior
        dragData = null
        dragBehavior = null
        if (behavior) behavior.dragCompleted(action !== Qt.IgnoreAction)
    }

    component Field: RowLayout {
        property alias label: caption.text
        property alias box: input
        property alias name: input.objectName
        // The text box's handlers (the row itself has none).
        property var boxEvents: ({})
        // A box whose handler shows the value in its own form gets the
        // author's typing only when editing ends.
        property alias holdsTyping: input.holdsTyping
        Layout.fillWidth: true
        Label { id: caption; color: "white"; Layout.preferredWidth: 110; font.pixelSize: 14 }
        TextField {
            id: input
            Layout.fillWidth: true
            selectByMouse: true
            property bool holdsTyping: false
            property var events: parent.boxEvents
        }
    }
    component Command: Button {
        Layout.fillWidth: true
        font.pixelSize: 13
    }

    // An entry of an image list: its thumbnail, dragged onto the scene.
    component ImageEntry: Item {
        id: entry
        required property QtObject modelData
        required property var model
        property QtObject startCommand: null
        property QtObject endCommand: null
        width: 72
        height: 72
        Rectangle { anchors.fill: parent; color: "#1f2227"; border.color: "#4a4f57" }
        Image {
            anchors.fill: parent
            anchors.margins: 4
            source: entry.model.Path
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        Varnels.DragBehavior {
            id: behavior
            dataContext: entry.modelData
            startDragCommand: entry.startCommand
            endDragCommand: entry.endCommand
            onDragStarted: (data) => page.startDrag(data, behavior, entry.model.Path)
        }
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPressed: {
                // A drop selects the new entry: what was typed into a box goes
                // to the target it was typed for first.
                forceActiveFocus()
                behavior.mouseLeftButtonDown()
            }
            onPositionChanged: (mouse) => {
                behavior.mouseMove(mouse.x, mouse.y)
                page.moveDrag(mapToItem(page, mouse.x, mouse.y))
            }
            onReleased: (mouse) => {
                behavior.mouseLeftButtonUp()
                page.endDrag(mapToItem(page, mouse.x, mouse.y))
            }
        }
    }
    // The entries are dragged, so the list itself is not flicked: the wheel
    // scrolls it, and while entries lie out of view the bar stays shown right
    // under the thumbnails.
    component ImageList: ListView {
        id: list
        orientation: ListView.Horizontal
        spacing: 4
        clip: true
        interactive: false
        Layout.fillWidth: true
        Layout.preferredHeight: 72 + bar.implicitHeight + 2
        Layout.alignment: Qt.AlignTop
        ScrollBar.horizontal: ScrollBar {
            id: bar
            policy: bar.size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        WheelHandler {
            onWheel: (event) => {
                const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                const last = Math.max(list.originX, list.originX + list.contentWidth - list.width)
                // One notch moves one entry.
                const to = list.contentX - delta / 120 * (72 + list.spacing)
                list.contentX = Math.min(last, Math.max(list.originX, to))
            }
        }
    }
    // The three image lists share the row alike.
    component ImageColumn: ColumnLayout {
        Layout.fillWidth: false
        Layout.preferredWidth: (960 - 2 * 10) / 3
        Layout.alignment: Qt.AlignTop
    }

    // Left: stage and target fields, the commands.
    ColumnLayout {
        x: 8
        y: 8
        width: 284
        spacing: 6

        Label { text: "Stage"; color: "white"; font.pixelSize: 18 }
        Field { label: "Par Time"; name: "ParTime"; boxEvents: ({ TextChanged: "OnParTimeChange" }) }
        Field { label: "Round Limit"; name: "RoundLimit"; boxEvents: ({ TextChanged: "OnRoundLimitChange" }) }

        Label { text: "Selected Target"; color: "white"; font.pixelSize: 18 }
        Field { label: "Position X"; name: "PositionX"; holdsTyping: true; boxEvents: ({ TextChanged: "OnXChange" }) }
        Field { label: "Position Y"; name: "PositionY"; holdsTyping: true; boxEvents: ({ TextChanged: "OnYChange" }) }
        Field { label: "Distance"; name: "Distance"; holdsTyping: true; boxEvents: ({ TextChanged: "OnDistanceChange" }) }
        RowLayout {
            Layout.fillWidth: true
            Label { text: "Units"; color: "white"; Layout.preferredWidth: 110; font.pixelSize: 14 }
            ComboBox {
                objectName: "Units"
                Layout.fillWidth: true
                model: ["Inches", "Feet", "Yards", "Centimeters", "Meters"]
                currentIndex: 1
                property var events: ({ SelectionChanged: "OnUnitsChange" })
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Command { objectName: "UpButton"; text: "Farther"; property var events: ({ Click: "OnUpButton" }) }
            Command { objectName: "DownButton"; text: "Closer"; property var events: ({ Click: "OnDownButton" }) }
        }
        GridLayout {
            Layout.fillWidth: true
            columns: 2
            Command { objectName: "CenterHorizontallyButton"; text: "Center Horizontally"; property var events: ({ Click: "OnCenterHorizontallyClick" }) }
            Command { objectName: "CenterVerticallyButton"; text: "Center Vertically"; property var events: ({ Click: "OnCenterVerticallyClick" }) }
            Command { objectName: "LeftEdgeButton"; text: "Left Edge"; property var events: ({ Click: "OnLeftEdgeClick" }) }
            Command { objectName: "RightEdgeButton"; text: "Right Edge"; property var events: ({ Click: "OnRightEdgeClick" }) }
            Command { objectName: "TopEdgeButton"; text: "Top Edge"; property var events: ({ Click: "OnTopEdgeClick" }) }
            Command { objectName: "BottomEdgeButton"; text: "Bottom Edge"; property var events: ({ Click: "OnBottomEdgeClick" }) }
            Command { objectName: "EditTargetButton"; text: "Edit Target"; property var events: ({ Click: "OnEditTargetClick" }) }
            Command { objectName: "DuplicateButton"; text: "Duplicate"; property var events: ({ Click: "OnDuplicateButton" }) }
            Command { objectName: "DeleteButton"; text: "Delete"; property var events: ({ Click: "OnDeleteButton" }) }
            Command { objectName: "BackButton"; text: "Back"; property var events: ({ Click: "OnBackClick" }) }
        }
    }

    // The scene of the stage, 1280 x 720 shown at three quarters.
    Varnels.SceneView {
        id: sceneView
        objectName: "SceneView"
        x: 304
        y: 8
        width: 960
        height: 540
        onContextMenuRequested: (x, y) => sceneMenu.popup(sceneView, x, y)

        Varnels.SceneDropBehavior { id: dropBehavior; objectName: "SceneDropBehavior" }
        DropArea {
            anchors.fill: parent
            keys: ["varnels-image"]
            onDropped: (drop) => {
                dropBehavior.drop(drop.source.payload, drop.x, drop.y, sceneView.width, sceneView.height)
                // Every drop ends without an effect.
                drop.accepted = adorner.drop() !== 0
            }
        }

        Menu {
            id: sceneMenu
            objectName: "SceneMenu"
            onClosed: sceneView.contextMenuClosing()
            component SceneMenuItem: MenuItem { height: visible ? implicitHeight : 0 }
            SceneMenuItem { objectName: "CenterHorizontallyMenu"; text: "Center Horizontally"; property var events: ({ Click: "OnCenterHorizontallyMenu" }) }
            SceneMenuItem { objectName: "CenterVerticallyMenu"; text: "Center Vertically"; property var events: ({ Click: "OnCenterVerticallyMenu" }) }
            SceneMenuItem { objectName: "MoveToLeftMenu"; text: "Move to Left Edge"; property var events: ({ Click: "OnLeftEdgeMenu" }) }
            SceneMenuItem { objectName: "MoveToRightMenu"; text: "Move to Right Edge"; property var events: ({ Click: "OnRightEdgeMenu" }) }
            SceneMenuItem { objectName: "MoveToTopMenu"; text: "Move to Top Edge"; property var events: ({ Click: "OnTopEdgeMenu" }) }
            SceneMenuItem { objectName: "MoveToBottomMenu"; text: "Move to Bottom Edge"; property var events: ({ Click: "OnBottomEdgeMenu" }) }
            MenuSeparator { objectName: "SeparatorMenu"; height: visible ? implicitHeight : 0 }
            SceneMenuItem { objectName: "EditTargetMenu"; text: "Edit Target"; property var events: ({ Click: "OnEditTargetMenu" }) }
            SceneMenuItem { objectName: "DuplicateTargetMenu"; text: "Duplicate Target"; property var events: ({ Click: "OnDuplicateTargetMenu" }) }
            SceneMenuItem { objectName: "DeleteTargetMenu"; text: "Delete Target"; property var events: ({ Click: "OnDeleteTargetMenu" }) }
        }
    }

    // Below the scene: the target, object and background images.
    RowLayout {
        x: 304
        y: 556
        width: 960
        height: 236
        spacing: 10

        ImageColumn {
            RowLayout {
                Label { text: "Targets"; color: "white"; font.pixelSize: 15 }
                ComboBox {
                    objectName: "Filters"
                    Layout.fillWidth: true
                    model: dataContext ? dataContext.Filters : null
                    textRole: "Text"
                    property var events: ({ SelectionChanged: "OnFilterSelectionChange" })
                }
            }
            ImageList {
                objectName: "TargetImages"
                model: dataContext ? dataContext.TargetImages : null
                delegate: ImageEntry {
                    startCommand: dataContext ? dataContext.StartTargetDrag : null
                    endCommand: dataContext ? dataContext.EndTargetDrag : null
                }
            }
        }
        ImageColumn {
            RowLayout {
                Label { text: "Objects"; color: "white"; font.pixelSize: 15 }
                ComboBox {
                    objectName: "Materials"
                    Layout.fillWidth: true
                    model: dataContext ? dataContext.Materials : null
                    textRole: "Text"
                    property var events: ({ SelectionChanged: "OnMaterialSelectionChange" })
                }
            }
            ImageList {
                objectName: "ObjectImages"
                model: dataContext ? dataContext.ObjectImages : null
                delegate: ImageEntry {
                    startCommand: dataContext ? dataContext.StartObjectDrag : null
                    endCommand: dataContext ? dataContext.EndObjectDrag : null
                }
            }
        }
        ImageColumn {
            Label { text: "Backgrounds"; color: "white"; font.pixelSize: 15 }
            ImageList {
                objectName: "BackgroundImages"
                model: dataContext ? dataContext.BackgroundImages : null
                delegate: ImageEntry {
                    startCommand: dataContext ? dataContext.StartBackgroundDrag : null
                    endCommand: dataContext ? dataContext.EndBackgroundDrag : null
                }
            }
        }
    }

    // The icon of the dragged entry follows the mouse.
    Varnels.DragAdornerBehavior {
        id: adorner
        objectName: "DragAdorner"
        dragStartOffset: page.dragBehavior ? page.dragBehavior.dragStartOffset : Qt.point(0, 0)
    }
    Image {
        objectName: "DragIcon"
        visible: page.dragData !== null
        x: sceneView.x + adorner.draggedItemX
        y: sceneView.y + adorner.draggedItemY
        width: 61
        height: 61
        opacity: 0.8
        fillMode: Image.PreserveAspectFit
        source: page.dragSource
    }
    Item {
        id: dragProxy
        objectName: "DragProxy"
        width: 1
        height: 1
        property QtObject payload: page.dragData
        Drag.keys: ["varnels-image"]
        Drag.dragType: Drag.Internal
        Drag.hotSpot.x: 0
        Drag.hotSpot.y: 0
    }
}
