DESCRIPTORS = {}
def build(out):
    pass
