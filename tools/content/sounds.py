CLIPS = {}
def build(out):
    pass
