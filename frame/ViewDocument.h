#pragma once
// What a view asks of the document it shows: to tell the other views of the
// document that something changed (the hint says what). The host's document
// implements it; a view without a document tells nobody.

class COpenGL;
class CObject;

class CViewDocument {
public:
    // Hint of an edit of the contours that a view shows.
    static constexpr long kHintContoursEdited = 1624;

    virtual ~CViewDocument() = default;
    virtual void UpdateAllViews(COpenGL* sender, long hint, CObject* hintObject) = 0;
};
