// The course selection page: categories on the left, the courses of the
// selected category in their order on the right, the commands below.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Item {
    id: page
    anchors.fill: parent

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label {
            text: "Course Editor"
            font.pixelSize: 26
            color: "white"
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            ColumnLayout {
                Layout.preferredWidth: 340
                Layout.maximumWidth: 340
                Layout.fillHeight: true
                Label { text: "Categories"; color: "white"; font.pixelSize: 16 }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: "#1f2227"
                    border.color: "#4a4f57"
                    ListView {
                        objectName: "Categories"
                        id: categories
                        anchors.fill: parent
                        anchors.margins: 2
                        clip: true
                        currentIndex: -1
                        highlightMoveDuration: 0
                        highlight: Rectangle { color: "#3d6fb6" }
                        model: dataContext ? dataContext.Categories : null
                        property var events: ({ SelectionChanged: "OnCategorySelectionChange" })
                        delegate: ItemDelegate {
                            width: ListView.view.width
                            height: 32
                            contentItem: Text { text: model.Name; color: "white"; font.pixelSize: 15; verticalAlignment: Text.AlignVCenter }
                            background: Item {}
                            onClicked: ListView.view.currentIndex = index
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    TextField {
                        objectName: "NewCategoryName"
                        Layout.fillWidth: true
                        placeholderText: "New category name"
                    }
                    Button {
                        objectName: "NewCategoryButton"
                        text: "Create Category"
                        property var events: ({ Click: "OnNewCategoryClick" })
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Label { text: "Courses"; color: "white"; font.pixelSize: 16 }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        color: "#1f2227"
                        border.color: "#4a4f57"
                        ListView {
                            objectName: "Courses"
                            anchors.fill: parent
                            anchors.margins: 2
                            clip: true
                            currentIndex: -1
                            highlightMoveDuration: 0
                            highlight: Rectangle { color: "#3d6fb6" }
                            model: dataContext ? dataContext.Courses : null
                            delegate: ItemDelegate {
                                width: ListView.view.width
                                height: 48
                                contentItem: Column {
                                    Text { text: model.Name; color: "white"; font.pixelSize: 15 }
                                    Text { text: model.Description; color: "#a8adb5"; font.pixelSize: 12; elide: Text.ElideRight; width: parent.width }
                                }
                                background: Item {}
                                onClicked: ListView.view.currentIndex = index
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: false
                        Layout.preferredWidth: 140
                        Button { objectName: "UpButton"; text: "Up"; Layout.fillWidth: true; property var events: ({ Click: "OnUpButton" }) }
                        Button { objectName: "DownButton"; text: "Down"; Layout.fillWidth: true; property var events: ({ Click: "OnDownButton" }) }
                        Button { objectName: "CreateButton"; text: "New"; Layout.fillWidth: true; property var events: ({ Click: "OnCreateButton" }) }
                        Button { objectName: "DuplicateButton"; text: "Duplicate"; Layout.fillWidth: true; property var events: ({ Click: "OnDuplicateButton" }) }
                        Button { objectName: "DeleteButton"; text: "Delete"; Layout.fillWidth: true; property var events: ({ Click: "OnDeleteButton" }) }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Button { objectName: "CreateCourseButton"; text: "Create Course"; property var events: ({ Click: "OnCreateClick" }) }
            Button { objectName: "EditCourseButton"; text: "Edit Course"; property var events: ({ Click: "OnEditClick" }) }
            Button { objectName: "DeleteCourseButton"; text: "Delete Course"; property var events: ({ Click: "OnDeleteClick" }) }
            Button { objectName: "ImportButton"; text: "Import Course"; property var events: ({ Click: "OnImportClick" }) }
            Button { objectName: "ExportButton"; text: "Export Course"; property var events: ({ Click: "OnExportClick" }) }
            Item { Layout.fillWidth: true }
            Button { objectName: "ExitButton"; text: "Exit"; property var events: ({ Click: "OnExitClick" }) }
        }
    }
}
