#pragma once

namespace vantle::test {

// Makes file permissions bind the calling thread for the lifetime of the object, even when the
// tests run as the superuser, whose capabilities would otherwise read and change any folder: a
// test of "a folder it cannot read" must see the failure a user sees. Capabilities belong to a
// thread, so only work done on this thread is held to the permissions.
class PermissionsBind {
public:
    PermissionsBind();
    ~PermissionsBind();
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

    // False when the superuser's capabilities could not be set aside; the test then cannot hold.
    bool holds() const { return m_holds; }

private:
    bool m_holds = true;
    bool m_restore = false;
    unsigned m_effective = 0;
};

} // namespace vantle::test
