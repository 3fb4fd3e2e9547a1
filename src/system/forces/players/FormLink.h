#pragma once
// CFormLink: a form held across frames by a script. A unite can delete the form in between, so
// the link keeps its player's index and the form's index and looks the form up at each use: a
// deleted form is a null form, never a dangling one.

class CForm;

class CFormLink
{
public:
    CFormLink() = default;
    // Taking a form pointer is how the holders set their form.
    CFormLink(CForm* pForm) { *this = pForm; }
    CFormLink& operator=(CForm* pForm);

    CForm* Get() const;
    operator CForm*() const { return Get(); }
    CForm* operator->() const { return Get(); }
    // Given a form that no longer exists.
    bool IsLost() const { return m_nForm >= 0 && !Get(); }

private:
    int m_nPlayer = -1;
    int m_nForm = -1;
};
